/*
 * Implements the federate time as a single double behind the RTI's abstract time interface. Every
 * operation that takes the abstract type goes through valueOf, so mixing in a time of any other
 * class throws InvalidFederationTime rather than reading it; the overloads taking a plain double
 * skip that check. Comparisons turn a C++ bool into the RTI's own boolean through boolean. encode
 * and the printable text are the two outward forms: eight big-endian bytes of the double's bit
 * pattern, and the shortest decimal that reads back exactly.
 */
#include <fedtime.hh>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>

namespace {

// The value of another time, when it is one of ours.
double valueOf(const RTI::FedTime& time)
{
    // dynamic_cast on a pointer yields null rather than throwing for another class, which lets the
    // function raise the RTI's own exception instead.
    if (const RTIfedTime* ours = dynamic_cast<const RTIfedTime*>(&time))
        return ours->getTime();
    throw RTI::InvalidFederationTime("time is not an RTIfedTime");
}

RTI::Boolean boolean(bool value)
{
    return value ? RTI::RTI_TRUE : RTI::RTI_FALSE;
}

// Shortest text that reads back as the same double; "+inf" for positive infinity.
// Returns the length without the NUL.
size_t printable(double value, char (&text)[32])
{
    if (std::isinf(value) && value > 0) {
        std::memcpy(text, "+inf", 5);
        return 4;
    }
    // The end stops one byte short so the NUL always fits; 0.1 gives "0.1", and negative infinity
    // or NaN come out as to_chars writes them.
    std::to_chars_result result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return static_cast<size_t>(result.ptr - text);
}

} // namespace

RTIfedTime::RTIfedTime() : _fedTime(0.0) {}
RTIfedTime::RTIfedTime(const RTI::Double& time) : _fedTime(time) {}
RTIfedTime::RTIfedTime(const RTI::FedTime& time) : RTI::FedTime(), _fedTime(valueOf(time)) {}
RTIfedTime::RTIfedTime(const RTIfedTime& time) : RTI::FedTime(), _fedTime(time._fedTime) {}
RTIfedTime::~RTIfedTime() {}

void RTIfedTime::setZero() { _fedTime = 0.0; }
RTI::Boolean RTIfedTime::isZero() { return boolean(_fedTime == 0.0); }
// numeric_limits<double>::min() is the smallest positive normal double, not the smallest
// subnormal.
void RTIfedTime::setEpsilon() { _fedTime = std::numeric_limits<double>::min(); }
void RTIfedTime::setPositiveInfinity() { _fedTime = std::numeric_limits<double>::infinity(); }
RTI::Boolean RTIfedTime::isPositiveInfinity() { return boolean(std::isinf(_fedTime) && _fedTime > 0); }

RTI::FedTime& RTIfedTime::operator+=(const RTI::FedTime& time)
{
    _fedTime += valueOf(time);
    return *this;
}

RTI::FedTime& RTIfedTime::operator-=(const RTI::FedTime& time)
{
    _fedTime -= valueOf(time);
    return *this;
}

RTI::Boolean RTIfedTime::operator<=(const RTI::FedTime& time) const { return boolean(_fedTime <= valueOf(time)); }
RTI::Boolean RTIfedTime::operator<(const RTI::FedTime& time) const { return boolean(_fedTime < valueOf(time)); }
RTI::Boolean RTIfedTime::operator>=(const RTI::FedTime& time) const { return boolean(_fedTime >= valueOf(time)); }
RTI::Boolean RTIfedTime::operator>(const RTI::FedTime& time) const { return boolean(_fedTime > valueOf(time)); }
RTI::Boolean RTIfedTime::operator==(const RTI::FedTime& time) const { return boolean(_fedTime == valueOf(time)); }

RTI::FedTime& RTIfedTime::operator=(const RTI::FedTime& time)
{
    _fedTime = valueOf(time);
    return *this;
}

int RTIfedTime::encodedLength() const { return 8; }

void RTIfedTime::encode(char* buffer) const
{
    uint64_t bits;
    std::memcpy(&bits, &_fedTime, sizeof bits);
    // Byte 0 gets the top eight bits whatever the host's byte order: 1.0, bits 0x3FF0000000000000,
    // encodes as 3F F0 00 00 00 00 00 00.
    for (int i = 0; i < 8; ++i)
        buffer[i] = static_cast<char>(bits >> (8 * (7 - i)));
}

int RTIfedTime::getPrintableLength() const
{
    char text[32];
    // Plus one for the NUL, so a buffer of this many bytes takes getPrintableString's output;
    // "+inf" gives 5.
    return static_cast<int>(printable(_fedTime, text) + 1);
}

void RTIfedTime::getPrintableString(char* buffer)
{
    char text[32];
    // Copies the text and its NUL, so buffer must hold getPrintableLength() bytes.
    std::memcpy(buffer, text, printable(_fedTime, text) + 1);
}

RTI::Double RTIfedTime::getTime() const { return _fedTime; }

RTIfedTime& RTIfedTime::operator=(const RTI::Double& time)
{
    _fedTime = time;
    return *this;
}

RTIfedTime& RTIfedTime::operator=(const RTIfedTime& time)
{
    _fedTime = time._fedTime;
    return *this;
}

RTIfedTime& RTIfedTime::operator+=(const RTI::Double& time)
{
    _fedTime += time;
    return *this;
}

RTIfedTime& RTIfedTime::operator-=(const RTI::Double& time)
{
    _fedTime -= time;
    return *this;
}

RTIfedTime RTIfedTime::operator+(const RTI::Double& time) const { return RTIfedTime(_fedTime + time); }
RTIfedTime RTIfedTime::operator-(const RTI::Double& time) const { return RTIfedTime(_fedTime - time); }
RTI::Boolean RTIfedTime::operator==(const RTI::Double& time) const { return boolean(_fedTime == time); }
RTI::Boolean RTIfedTime::operator!=(const RTI::Double& time) const { return boolean(_fedTime != time); }
RTI::Boolean RTIfedTime::operator<(const RTI::Double& time) const { return boolean(_fedTime < time); }
RTI::Boolean RTIfedTime::operator<=(const RTI::Double& time) const { return boolean(_fedTime <= time); }
RTI::Boolean RTIfedTime::operator>(const RTI::Double& time) const { return boolean(_fedTime > time); }
RTI::Boolean RTIfedTime::operator>=(const RTI::Double& time) const { return boolean(_fedTime >= time); }

std::ostream& operator<<(std::ostream& stream, const RTIfedTime& time)
{
    char text[32];
    printable(time.getTime(), text);
    return stream << text;
}
