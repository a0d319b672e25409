/*
 * Writes audit records to a file opened for appending, one text line per record. An AuditFile
 * holds a single current line: startLine opens it with federation, federate and type, setLevel and
 * the << operators add to it, and endLine finishes it and writes it only when its level is above 4
 * or its status is nonzero. putLine writes a separate one-off line at level 5 or above without
 * touching the current line. The constructor and destructor frame this object's lines with marker
 * records of type 128 and 129 at level 10.
 */
#include <veltra/AuditFile.hh>

#include <veltra/Exception.hh>

#include "platform/file.hh"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace veltra {

namespace {
const uint16_t openedType = 128;
const uint16_t closingType = 129;
const uint16_t markerLevel = 10;

// Everything but control characters passes verbatim; the escapes are
// reversible because the backslash itself is escaped too.
void writeEscaped(std::ostream& out, const std::string& text)
{
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out << "\\\\"; break;
        case '\n': out << "\\n"; break;
        case '\r': out << "\\r"; break;
        case '\t': out << "\\t"; break;
        default:
            // Other control bytes and DEL become four characters, so byte 0x01 is written as \x01;
            // hex holds those four plus the terminating NUL.
            if (u < 0x20 || u == 0x7f) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", u);
                out << hex;
            } else {
                out << c;
            }
        }
    }
}

// Stream buffer on a file opened for appending; every write goes through the C library's own
// buffer, which a flush empties.
class AppendFileBuffer : public std::streambuf {
public:
    explicit AppendFileBuffer(std::FILE* f) : file(f) {}
    ~AppendFileBuffer() override { std::fclose(file); }
    AppendFileBuffer(const AppendFileBuffer&) = delete;
    AppendFileBuffer& operator=(const AppendFileBuffer&) = delete;

protected:
    // End of file passed as the character writes nothing but still reports success; otherwise one
    // byte goes to the FILE, and a failed fputc reports eof.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        return std::fputc(c, file) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), file));
    }
    int sync() override { return std::fflush(file) == 0 ? 0 : -1; }

private:
    std::FILE* file;
};
} // namespace

AuditLine::AuditLine()
    : federation(0), federate(0), type(0), level(0), status(0), modified(false), date(0)
{
}

AuditLine::AuditLine(uint16_t t, uint16_t l, uint16_t s, const std::string& text)
    : federation(0), federate(0), type(t), level(l), status(s), modified(false), date(0), comment(text)
{
}

// The date is taken when the line is written, not when it was started. Fields are space-separated
// with the escaped comment last, so the comment may hold spaces; the flush reaches fflush through
// sync, so each record leaves the C buffer at once.
void AuditLine::write(std::ostream& out)
{
    date = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    out << static_cast<int64_t>(date) << ' ' << federation << ' ' << federate << ' ' << type << ' ' << level
        << ' ' << status << ' ';
    writeEscaped(out, comment);
    out << '\n';
    out.flush();
}

void AuditLine::addComment(const std::string& text)
{
    comment += text;
    modified = true;
}

void AuditLine::end(uint16_t s, const std::string& text)
{
    status = s;
    addComment(text);
}

void AuditLine::setFederation(Handle h)
{
    federation = h;
    modified = true;
}

void AuditLine::setFederate(FederateHandle h)
{
    federate = h;
    modified = true;
}

void AuditLine::setLevel(uint16_t l)
{
    level = l;
    modified = true;
}

AuditFile::AuditFile(const std::string& fileName) : auditFile(nullptr)
{
    std::FILE* file = platform::fileOpenAppend(fileName.c_str());
    if (file == nullptr) {
        std::cerr << "Could not open Audit file \xEF\xBF\xBD " << fileName << " \xEF\xBF\xBD.\n";
        throw RTIinternalError("Could not open Audit file.");
    }
    fileBuffer = std::make_unique<AppendFileBuffer>(file);
    // The stream starts without a buffer; attaching one also clears its error state, so the
    // opening marker below can be written.
    auditFile.rdbuf(fileBuffer.get());
    putLine(openedType, markerLevel, 0, "");
}

AuditFile::~AuditFile()
{
    // A line still in progress is ended first so it lands before the closing marker; the stream is
    // detached before the buffer is destroyed so it never points at a freed buffer.
    endLine(0, "");
    putLine(closingType, markerLevel, 0, "");
    auditFile.rdbuf(nullptr);
    fileBuffer.reset();  // closes the file
}

void AuditFile::startLine(Handle federation, FederateHandle federate, uint16_t type)
{
    // Only one line may be open: a second start is reported on standard error and the open line is
    // kept as it was.
    if (currentLine.started()) {
        std::cerr << "Audit Error : Current line already valid !\n";
        return;
    }
    currentLine = AuditLine(type, 0, 0, "");
    currentLine.setFederation(federation);
    currentLine.setFederate(federate);
}

void AuditFile::setLevel(uint16_t level)
{
    currentLine.setLevel(level);
}

void AuditFile::endLine(uint16_t status, const std::string& text)
{
    if (currentLine.started())
        currentLine.end(status, text);
    // The write test runs even when no line was started; a freshly reset line has level and status
    // 0 and stays below the threshold.
    if (currentLine.getLevel() > 4 || currentLine.getStatus() != 0)
        currentLine.write(auditFile);
    currentLine = AuditLine();
}

void AuditFile::putLine(uint16_t type, uint16_t level, uint16_t status, const std::string& text)
{
    if (level >= 5) {
        AuditLine line(type, level, status, text);
        line.write(auditFile);
    }
}

template <typename T>
AuditFile& AuditFile::append(const T& value)
{
    std::ostringstream text;
    text << value;
    currentLine.addComment(text.str());
    return *this;
}

AuditFile& AuditFile::operator<<(const char* text)
{
    if (text != nullptr)
        currentLine.addComment(text);
    return *this;
}

AuditFile& AuditFile::operator<<(const std::string& text)
{
    currentLine.addComment(text);
    return *this;
}

AuditFile& AuditFile::operator<<(int value) { return append(value); }
AuditFile& AuditFile::operator<<(unsigned int value) { return append(value); }
AuditFile& AuditFile::operator<<(long value) { return append(value); }
AuditFile& AuditFile::operator<<(unsigned long value) { return append(value); }
AuditFile& AuditFile::operator<<(double value) { return append(value); }

} // namespace veltra
