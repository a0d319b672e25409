// Append-only audit file of the federation server: one line per record,
// "date federation federate type level status comment".
#ifndef VELTRA_AUDITFILE_HH_INCLUDED
#define VELTRA_AUDITFILE_HH_INCLUDED

#include <veltra.hh>

#include <cstdint>
#include <ctime>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace veltra {

class AuditLine {
public:
    AuditLine();
    AuditLine(uint16_t type, uint16_t level, uint16_t status, const std::string& comment);
    AuditLine(const AuditLine&) = default;
    AuditLine& operator=(const AuditLine&) = default;

    // Writes the record as one line and flushes. The date column is the time
    // of writing. Control characters and '\' in the comment are escaped
    // (\n, \r, \t, \\, \xHH) so a comment can never start a forged record.
    void write(std::ostream& out);
    void addComment(const std::string& text);
    void end(uint16_t status, const std::string& text);

    uint16_t getLevel() const { return level; }
    uint16_t getStatus() const { return status; }
    bool started() const { return modified; }

    void setFederation(Handle h);
    void setFederate(FederateHandle h);
    void setLevel(uint16_t l);

private:
    Handle federation;
    FederateHandle federate;
    uint16_t type;
    uint16_t level;
    uint16_t status;
    bool modified;
    std::time_t date;
    std::string comment;
};

class AuditFile {
public:
    // Opens for appending and writes the start record (type 128, level 10).
    // Throws RTIinternalError "Could not open Audit file." when it cannot open.
    explicit AuditFile(const std::string& fileName);
    // Ends the running record, then writes the end record (type 129, level 10).
    ~AuditFile();
    AuditFile(const AuditFile&) = delete;
    AuditFile& operator=(const AuditFile&) = delete;

    void startLine(Handle federation, FederateHandle federate, uint16_t type);
    void setLevel(uint16_t level);
    // Writes the running record when its level is above 4 or its status is
    // not 0; the running record is idle again in every case.
    void endLine(uint16_t status, const std::string& text);
    // Writes one record at once when level is 5 or more; the running record is untouched.
    void putLine(uint16_t type, uint16_t level, uint16_t status, const std::string& text);

    AuditFile& operator<<(const char* text);  // null appends nothing
    AuditFile& operator<<(const std::string& text);
    AuditFile& operator<<(int value);
    AuditFile& operator<<(unsigned int value);
    AuditFile& operator<<(long value);
    AuditFile& operator<<(unsigned long value);
    AuditFile& operator<<(double value);

protected:
    // Appends to the file, whose descriptor no child process inherits.
    std::ostream auditFile;
    AuditLine currentLine;

private:
    std::unique_ptr<std::streambuf> fileBuffer;  // owns the open file

    template <typename T>
    AuditFile& append(const T& value);
};

} // namespace veltra

#endif // VELTRA_AUDITFILE_HH_INCLUDED
