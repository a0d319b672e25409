// Named debug channels written to standard error.
// A channel is named after an environment variable; each letter of that
// variable's value switches on the level at its position in ":ACDEGIMPRSTWXZ".
// The levels are read once, when the channel is built. Each line reaches its stream in one
// write; the default stream (standard error) holds each thread's text until its line ends,
// so lines of threads, and of processes sharing standard error, never cut into each other.
#ifndef VELTRA_PRETTYDEBUG_HH_INCLUDED
#define VELTRA_PRETTYDEBUG_HH_INCLUDED

#include <iosfwd>
#include <string>

enum pdDebugLevel {
    pdUnused = 0,   // ':'
    pdAnswer,       // 'A'
    pdCom,          // 'C'
    pdDebug,        // 'D'
    pdError,        // 'E'
    pdGendoc,       // 'G' enter/exit traces
    pdInit,         // 'I'
    pdMessage,      // 'M'
    pdProtocol,     // 'P'
    pdRegister,     // 'R'
    pdRequest,      // 'S'
    pdTerm,         // 'T'
    pdWarning,      // 'W'
    pdExcept,       // 'X'
    pdTrace,        // 'Z'
    pdLast          // number of levels, not a level
};

class PrettyDebug {
public:
    // name: environment variable holding the level letters (may be null);
    // header: text written in every line after the federate name (may be null).
    PrettyDebug(const char* name, const char* header);
    ~PrettyDebug();
    PrettyDebug(const PrettyDebug&) = delete;
    PrettyDebug& operator=(const PrettyDebug&) = delete;

    // Attach standard error itself to the level. Levels at or above pdLast are ignored.
    void enableDebugLevel(pdDebugLevel level);
    // Attach a caller-owned stream to the level.
    void enableDebugLevel(pdDebugLevel level, std::ostream& stream);
    void disableDebugLevel(pdDebugLevel level);

    // When the level is on: writes the line header and returns the stream; the
    // caller appends its text and ends the line with '\n' (the default stream hands
    // the line over then). Otherwise null, nothing written.
    std::ostream* getStream(pdDebugLevel level)
    {
        if (static_cast<unsigned>(level) >= static_cast<unsigned>(pdLast) || _streams[level] == nullptr)
            return nullptr;
        return getStreamPrintHeader(level);
    }

    // One whole line in printf style, formatted first and written in one piece; the
    // formatted text is cut at 511 characters.
    // A disabled level returns before any formatting. Text from outside must be
    // passed as an argument ("%s"), never as the format.
    void Out(pdDebugLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Process-wide federate name shown in every line; null leaves it unchanged.
    static void setFederateName(const char* name);
    static void setFederateName(const std::string& name);

private:
    std::ostream* getStreamPrintHeader(pdDebugLevel level);

    std::string _name;
    std::string _header;
    std::ostream* _streams[pdLast];

    static std::ostream _defaultOutputStream;
    static std::string _federateName;
};

#endif // VELTRA_PRETTYDEBUG_HH_INCLUDED
