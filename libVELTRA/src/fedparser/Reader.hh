// What the FED scanner (tokens.l), the grammar (syntax.y) and the reader's actions (Reader.cc)
// share: the state of the one reading in progress and the grammar actions.
#pragma once

#include <veltra.hh>
#include <veltra/ModelLimits.hh>
#include <veltra/RoutingSpace.hh>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace veltra {
class Interaction;
class ObjectClass;
class RootObject;
} // namespace veltra

namespace veltra::fedparser {

// Reset by every build and between its two passes.
struct State {
    std::string fedFilename;
    unsigned lineNumber = 1;
    bool verbose = false;
    RootObject* rootObject = nullptr;
    // The first pass only tallies the model against its limits, from the tokens: nothing is
    // built or reported but a refusal, which ends the reading before the model gets a class.
    bool tallyOnly = false;
    modelLimits::Tally tally;
    std::vector<modelLimits::ClassShape> objectShapes;       // of the open object classes
    std::vector<modelLimits::ClassShape> interactionShapes;  // of the open interaction classes
    std::string refusal;                                     // why the model was refused
    int indentation = 0;
    std::vector<ObjectClass*> objects;        // open object classes, innermost last
    std::vector<Interaction*> interactions;   // open interaction classes, innermost last
    std::string federate;
    RoutingSpace routingSpace;
    ObjectClassHandle objectHandle = 1;
    InteractionClassHandle interactionHandle = 1;
    ParameterHandle parameterHandle = 1;
    SpaceHandle spaceHandle = 1;
    DimensionHandle dimensionHandle = 1;
    // The last identifier or quoted string: its length, and its text up to the longest name
    // the model accepts (a longer one is refused; its bytes beyond are counted, not kept).
    std::string arg;
    std::size_t argLength = 0;
    std::size_t offset = 0;       // in the file, of the byte after the last lexeme
    std::size_t runStart = 0;     // offset of the ";;" or double quote that opened the run being read
    bool commentsEnded = false;   // no line end follows: ";;" starts no comment
    std::string timestampArg;   // the last "timestamp" keyword as written
    std::string attributeName;
    std::string interactionName;
    OrderType order = RECEIVE;
    TransportType transport = RELIABLE;
};

extern State state;

// The scanner: the next token, 0 at the end of the file.
int scan(void* scanner);
// Reads up to size bytes of the file being scanned, or of those held again after readAgain; a
// read error is fatal.
size_t readInput(char* buffer, size_t size);
[[noreturn]] void scannerFatal(const char* message);
// An identifier or quoted string, gathered chunk by chunk into arg and argLength.
void startName(const char* text, size_t length);
void addToName(const char* text, size_t length);
// The next bytes read are those from the offset on: from what is still held when the bytes
// after it are (at most the last 64 KiB given to the scanner), otherwise from the file moved
// back there, a failure then being fatal.
void readAgain(size_t offset);
// "\n<file>:<line>: <message>\n" on standard output.
void reportError(const char* message);

// The parser's stack blocks, freed by the reader when a reading stops on an exception.
void* stackAllocate(size_t size);
void stackFree(void* block);

// Grammar actions, in the order the grammar runs them.
void startFed();
void federationName();
void versionName();
void federateName();
void federateLevel();
void openSection(const char* keyword);
void closeElement();
// The actions that add to the model return 0, or the parser's result when the model is refused:
// 2 when the nesting bound is reached (the parser then stops with "memory exhausted"), 1 when
// another limit is (the reason is reported).
int openSpace();
int addDimension();
void closeSpace();
int openObjectClass();
void objectClassLevel();
void attributeName(bool timestampForm);
void spaceName();
int addAttribute();
void closeObjectClass();
void interactionName();
int openInteraction();
void interactionLevel();
int addParameter(bool timestampForm);
void closeInteraction();
void endFed();

} // namespace veltra::fedparser

// The generated scanner and parser, with prefixed symbols.
int fedparse(void* scanner);
int fedlex_init(void** scanner);
int fedlex_destroy(void* scanner);
void fedset_in(FILE* file, void* scanner);
