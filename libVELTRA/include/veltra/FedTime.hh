// Federation time: a double with a designated positive infinity, compared with
// a relative tolerance so that values differing only in their last bits are equal.
#ifndef VELTRA_FEDTIME_HH_INCLUDED
#define VELTRA_FEDTIME_HH_INCLUDED

#include <iosfwd>

namespace veltra {

// Relative comparison within epsilon scaled to the larger magnitude:
// -1 when x1 < x2, 1 when x1 > x2, otherwise 0. A NaN operand gives 0.
int fcmp(double x1, double x2, double epsilon);

class FedTime {
public:
    static const double epsilon;  // 2^-52

    FedTime();
    FedTime(const double& value);
    FedTime(const FedTime& other);
    ~FedTime();

    FedTime& operator=(const FedTime& other);  // copies the value only
    FedTime& operator=(const double& value);

    double getTime() const { return _fedTime; }
    void setZero();
    bool isZero() const;
    void setEpsilon();
    void setPositiveInfinity();
    bool isPositiveInfinity() const;

    FedTime& operator+=(const FedTime& t);
    FedTime& operator+=(const double& d);
    FedTime& operator-=(const FedTime& t);
    FedTime& operator-=(const double& d);
    FedTime& operator*=(const FedTime& t);
    FedTime& operator*=(const double& d);
    FedTime& operator/=(const FedTime& t);
    FedTime& operator/=(const double& d);

    FedTime operator+(const FedTime& t) const;
    FedTime operator+(const double& d) const;
    FedTime operator-(const FedTime& t) const;
    FedTime operator-(const double& d) const;
    FedTime operator*(const FedTime& t) const;
    FedTime operator*(const double& d) const;
    FedTime operator/(const FedTime& t) const;
    FedTime operator/(const double& d) const;

    // Positive infinity is tested before the tolerant comparison; see fcmp for NaN.
    bool operator<(const FedTime& t) const;
    bool operator<=(const FedTime& t) const;
    bool operator>(const FedTime& t) const;
    bool operator>=(const FedTime& t) const;
    bool operator==(const FedTime& t) const;
    bool operator!=(const FedTime& t) const;
    bool operator==(const double& d) const;  // false whenever this time is +inf
    bool operator!=(const double& d) const;

    static int fcmp(double x1, double x2);

    // "+inf" or the value with a default stream's settings, plus 1 for the NUL.
    int getPrintableLength() const;
    // buffer must hold at least getPrintableLength() bytes.
    void getPrintableString(char* buffer) const;
    int encodedLength() const;
    // No caller reads an encoded time; the buffer is left untouched.
    void encode(char* buffer) const;

private:
    double _fedTime;
    double _zero;
    double _epsilon;
    double _positiveInfinity;
};

typedef FedTime FederationTime;

// "+inf" for positive infinity, otherwise the value with the stream's settings.
std::ostream& operator<<(std::ostream& out, const FedTime& time);

} // namespace veltra

// A double on the left: d + t, d - t, t * d, d / t.
veltra::FedTime operator+(const double& d, const veltra::FedTime& t);
veltra::FedTime operator-(const double& d, const veltra::FedTime& t);
veltra::FedTime operator*(const double& d, const veltra::FedTime& t);
veltra::FedTime operator/(const double& d, const veltra::FedTime& t);

#endif // VELTRA_FEDTIME_HH_INCLUDED
