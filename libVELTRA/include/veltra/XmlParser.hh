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
    int freeObjectClassHandle = 0;
    int freeInteractionClassHandle = 0;
    int freeAttributeHandle = 0;
    int freeParameterHandle = 0;
    int freeSpaceHandle = 0;
    std::string filename;
    RootObject* root;
};

} // namespace veltra

#endif // VELTRA_XMLPARSER_HH_INCLUDED
