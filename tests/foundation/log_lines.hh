// Reads debug log output back: checks each line's header byte for byte and
// hands out the message that follows it.
#ifndef FOUNDATION_LOG_LINES_HH
#define FOUNDATION_LOG_LINES_HH

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// How many times `what` stands in the captured text (overlapping ones each counted).
inline size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Splits captured output into lines, each keeping its newline.
inline std::vector<std::string> logLines(const std::string& captured)
{
    std::vector<std::string> out;
    std::string::size_type start = 0;
    while (start < captured.size()) {
        auto end = captured.find('\n', start);
        end = end == std::string::npos ? captured.size() : end + 1;
        out.push_back(captured.substr(start, end - start));
        start = end;
    }
    return out;
}

// "HLALOG - <seconds>.<3 digits> <federate> - <header>> <message>"; the seconds
// must lie in [notBefore, notAfter]. Returns the message, newline included.
inline std::string messageOf(const std::string& line, int64_t notBefore, int64_t notAfter,
                             const std::string& federate, const std::string& header)
{
    const std::string lead = "HLALOG - ";
    if (line.compare(0, lead.size(), lead) != 0) {
        ADD_FAILURE() << "no log header: " << line;
        return "";
    }
    std::string::size_type pos = lead.size();
    std::string::size_type digits = pos;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (digits == pos || digits + 5 > line.size() || line[digits] != '.') {
        ADD_FAILURE() << "bad seconds: " << line;
        return "";
    }
    const int64_t seconds = std::stoll(line.substr(pos, digits - pos));
    EXPECT_GE(seconds, notBefore) << line;
    EXPECT_LE(seconds, notAfter) << line;
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(line[digits + i] >= '0' && line[digits + i] <= '9') << "milliseconds in 3 digits: " << line;
    const std::string rest = " " + federate + " - " + header + "> ";
    if (line.compare(digits + 4, rest.size(), rest) != 0) {
        ADD_FAILURE() << "expected '" << rest << "' after the time in: " << line;
        return "";
    }
    return line.substr(digits + 4 + rest.size());
}

#endif
