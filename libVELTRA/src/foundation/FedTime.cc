/*
 * Federation time as a double with a positive-infinity state and tolerant comparisons. Arithmetic
 * acts on the raw double, while each comparison first settles positive infinity explicitly and
 * otherwise goes through fcmp with the machine epsilon, so times a few units in the last place
 * apart compare equal. Each instance keeps its own copies of zero, epsilon and infinity, which the
 * setters and tests use.
 */
#include <veltra/FedTime.hh>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

namespace veltra {

// Knuth's relative comparison: the tolerance grows with the exponent of the
// larger operand, so equality means "within a few units in the last place".
int fcmp(double x1, double x2, double epsilon)
{
    // The operand of larger magnitude sets the scale: for x1 = 1.0, frexp gives exponent 1 and
    // delta is 2 epsilon, about 4.4e-16, so 1.0 and 1.0 + epsilon compare equal. With both zero
    // the exponent is 0 and delta is epsilon itself.
    const double m = std::fabs(x1) > std::fabs(x2) ? x1 : x2;
    int exponent = 0;
    std::frexp(m, &exponent);
    const double delta = std::ldexp(epsilon, exponent);
    const double difference = x1 - x2;
    if (difference > delta)
        return 1;
    if (difference < -delta)
        return -1;
    return 0;
}

const double FedTime::epsilon = std::numeric_limits<double>::epsilon();

namespace {
const double positiveInfinity = std::numeric_limits<double>::infinity();

std::string printable(const FedTime& time)
{
    std::ostringstream text;
    text << time;
    return text.str();
}
} // namespace

FedTime::FedTime() : FedTime(0.0) {}

// Every constructor path ends here, so each instance starts with its constants set.
FedTime::FedTime(const double& value)
    : _fedTime(value), _zero(0.0), _epsilon(epsilon), _positiveInfinity(positiveInfinity)
{
}

FedTime::FedTime(const FedTime& other) = default;

FedTime::~FedTime() = default;

// Only the value is copied; the per-instance constants stay as they are.
FedTime& FedTime::operator=(const FedTime& other)
{
    _fedTime = other._fedTime;
    return *this;
}

FedTime& FedTime::operator=(const double& value)
{
    _fedTime = value;
    return *this;
}

void FedTime::setZero() { _fedTime = _zero; }
bool FedTime::isZero() const { return _fedTime == _zero; }
void FedTime::setEpsilon() { _fedTime = _epsilon; }
void FedTime::setPositiveInfinity() { _fedTime = _positiveInfinity; }
bool FedTime::isPositiveInfinity() const { return _fedTime == _positiveInfinity; }

// The compound and binary operators act on the raw double with no infinity handling, so infinity
// plus any finite value stays infinite by IEEE rules.
FedTime& FedTime::operator+=(const FedTime& t) { _fedTime += t._fedTime; return *this; }
FedTime& FedTime::operator+=(const double& d) { _fedTime += d; return *this; }
FedTime& FedTime::operator-=(const FedTime& t) { _fedTime -= t._fedTime; return *this; }
FedTime& FedTime::operator-=(const double& d) { _fedTime -= d; return *this; }
FedTime& FedTime::operator*=(const FedTime& t) { _fedTime *= t._fedTime; return *this; }
FedTime& FedTime::operator*=(const double& d) { _fedTime *= d; return *this; }
FedTime& FedTime::operator/=(const FedTime& t) { _fedTime /= t._fedTime; return *this; }
FedTime& FedTime::operator/=(const double& d) { _fedTime /= d; return *this; }

FedTime FedTime::operator+(const FedTime& t) const { return FedTime(_fedTime + t._fedTime); }
FedTime FedTime::operator+(const double& d) const { return FedTime(_fedTime + d); }
FedTime FedTime::operator-(const FedTime& t) const { return FedTime(_fedTime - t._fedTime); }
FedTime FedTime::operator-(const double& d) const { return FedTime(_fedTime - d); }
FedTime FedTime::operator*(const FedTime& t) const { return FedTime(_fedTime * t._fedTime); }
FedTime FedTime::operator*(const double& d) const { return FedTime(_fedTime * d); }
FedTime FedTime::operator/(const FedTime& t) const { return FedTime(_fedTime / t._fedTime); }
FedTime FedTime::operator/(const double& d) const { return FedTime(_fedTime / d); }

// The order of the infinity tests decides the case where both are infinite.
bool FedTime::operator<(const FedTime& t) const
{
    // With both infinite, < and > give false while <= and >= give true; an infinite time is
    // greater than every finite one.
    if (isPositiveInfinity())
        return false;
    if (t.isPositiveInfinity())
        return true;
    return veltra::fcmp(_fedTime, t._fedTime, _epsilon) < 0;
}

bool FedTime::operator<=(const FedTime& t) const
{
    if (t.isPositiveInfinity())
        return true;
    if (isPositiveInfinity())
        return false;
    return veltra::fcmp(_fedTime, t._fedTime, _epsilon) <= 0;
}

bool FedTime::operator>(const FedTime& t) const
{
    if (t.isPositiveInfinity())
        return false;
    if (isPositiveInfinity())
        return true;
    return veltra::fcmp(_fedTime, t._fedTime, _epsilon) > 0;
}

bool FedTime::operator>=(const FedTime& t) const
{
    if (isPositiveInfinity())
        return true;
    if (t.isPositiveInfinity())
        return false;
    return veltra::fcmp(_fedTime, t._fedTime, _epsilon) >= 0;
}

bool FedTime::operator==(const FedTime& t) const
{
    // Two infinities equal each other and nothing else; only finite pairs use the tolerance.
    if (isPositiveInfinity() || t.isPositiveInfinity())
        return isPositiveInfinity() && t.isPositiveInfinity();
    return veltra::fcmp(_fedTime, t._fedTime, _epsilon) == 0;
}

bool FedTime::operator!=(const FedTime& t) const
{
    if (isPositiveInfinity() || t.isPositiveInfinity())
        return !(isPositiveInfinity() && t.isPositiveInfinity());
    return veltra::fcmp(_fedTime, t._fedTime, _epsilon) != 0;
}

bool FedTime::operator==(const double& d) const
{
    if (isPositiveInfinity())
        return false;
    return veltra::fcmp(_fedTime, d, _epsilon) == 0;
}

bool FedTime::operator!=(const double& d) const
{
    if (isPositiveInfinity())
        return true;
    return veltra::fcmp(_fedTime, d, _epsilon) != 0;
}

// Same test with the class-wide epsilon, usable without an instance.
int FedTime::fcmp(double x1, double x2)
{
    return veltra::fcmp(x1, x2, epsilon);
}

// The buffer given to getPrintableString must hold this many bytes, since its copy includes the
// terminating NUL.
int FedTime::getPrintableLength() const
{
    return static_cast<int>(printable(*this).size()) + 1;
}

void FedTime::getPrintableString(char* buffer) const
{
    const std::string text = printable(*this);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

int FedTime::encodedLength() const
{
    return 32;
}

void FedTime::encode(char*) const {}

// Positive infinity prints as +inf; every other value, negative infinity included, uses the
// stream's own double formatting.
std::ostream& operator<<(std::ostream& out, const FedTime& time)
{
    if (time.isPositiveInfinity())
        out << "+inf";
    else
        out << time.getTime();
    return out;
}

} // namespace veltra

veltra::FedTime operator+(const double& d, const veltra::FedTime& t) { return veltra::FedTime(t.getTime() + d); }
// Operand order is kept for the non-commutative forms: 10 - FedTime(3) is 7 and 6 / FedTime(3) is
// 2.
veltra::FedTime operator-(const double& d, const veltra::FedTime& t) { return veltra::FedTime(d - t.getTime()); }
veltra::FedTime operator*(const double& d, const veltra::FedTime& t) { return veltra::FedTime(t.getTime() * d); }
veltra::FedTime operator/(const double& d, const veltra::FedTime& t) { return veltra::FedTime(d / t.getTime()); }
