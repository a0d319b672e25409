// The reader of XML object models, present without XML support: it reads nothing, and exists()
// tells callers to read FED files instead.
#ifndef VELTRA_XMLPARSER_HH_INCLUDED
#define VELTRA_XMLPARSER_HH_INCLUDED

#include <string>

namespace veltra {

class RootObject;

class XmlParser {
public:
    explicit XmlParser(RootObject* root) : root(root) {}
    // No model: always null.
    RootObject* parse(const std::string&) { return nullptr; }
    static bool exists() { return false; }

private:
    // What a reader of XML models would number and fill; unused while XML is not supported.
    [[maybe_unused]] int freeObjectClassHandle = 0;
    [[maybe_unused]] int freeInteractionClassHandle = 0;
    [[maybe_unused]] int freeAttributeHandle = 0;
    [[maybe_unused]] int freeParameterHandle = 0;
    [[maybe_unused]] int freeSpaceHandle = 0;
    std::string filename;
    [[maybe_unused]] RootObject* root;
};

} // namespace veltra

#endif // VELTRA_XMLPARSER_HH_INCLUDED
