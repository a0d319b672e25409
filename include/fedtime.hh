// RTIfedTime: the federation time class federates hand to the RTI, from the
// time library TEMPOd. Valid C++11 and every later mode.
//
// Behaviour of this implementation:
// - the time is one double; a new time is 0.0;
// - comparisons and arithmetic are exact on the doubles;
// - setEpsilon gives the smallest positive normal double (std::numeric_limits<double>::min());
// - positive infinity is the double +infinity;
// - an operation given an RTI::FedTime that is not an RTIfedTime (or derived
//   from it) raises RTI::InvalidFederationTime and leaves this time unchanged;
// - encode writes the 8 bytes of the double, most significant byte first
//   (encodedLength() is 8);
// - getPrintableString writes the shortest text that reads back as the same
//   double ("+inf" for positive infinity), NUL-terminated; getPrintableLength()
//   is its length including the NUL.
#ifndef FEDTIME_HH_INCLUDED
#define FEDTIME_HH_INCLUDED

#include <RTI.hh>

#include <iosfwd>

class RTI_EXPORT RTIfedTime : public RTI::FedTime {
public:
    RTIfedTime();
    RTIfedTime(const RTI::Double& time);  // implicit on purpose: federates write RTIfedTime t = 1.0;
    RTIfedTime(const RTI::FedTime& time);  // raises: RTI::InvalidFederationTime
    RTIfedTime(const RTIfedTime& time);
    virtual ~RTIfedTime();

    // RTI::FedTime
    virtual void setZero();
    virtual RTI::Boolean isZero();
    virtual void setEpsilon();
    virtual void setPositiveInfinity();
    virtual RTI::Boolean isPositiveInfinity();
    virtual RTI::FedTime& operator+=(const RTI::FedTime& time);
    virtual RTI::FedTime& operator-=(const RTI::FedTime& time);
    virtual RTI::Boolean operator<=(const RTI::FedTime& time) const;
    virtual RTI::Boolean operator<(const RTI::FedTime& time) const;
    virtual RTI::Boolean operator>=(const RTI::FedTime& time) const;
    virtual RTI::Boolean operator>(const RTI::FedTime& time) const;
    virtual RTI::Boolean operator==(const RTI::FedTime& time) const;
    virtual RTI::FedTime& operator=(const RTI::FedTime& time);
    virtual int encodedLength() const;
    virtual void encode(char* buffer) const;
    virtual int getPrintableLength() const;
    virtual void getPrintableString(char* buffer);

    // The value as a double, and assignment from one: what the RTI reads and
    // writes of a federate's time.
    virtual RTI::Double getTime() const;
    virtual RTIfedTime& operator=(const RTI::Double& time);

    RTIfedTime& operator=(const RTIfedTime& time);

    // Arithmetic and comparisons with plain doubles.
    RTIfedTime& operator+=(const RTI::Double& time);
    RTIfedTime& operator-=(const RTI::Double& time);
    RTIfedTime operator+(const RTI::Double& time) const;
    RTIfedTime operator-(const RTI::Double& time) const;
    RTI::Boolean operator==(const RTI::Double& time) const;
    RTI::Boolean operator!=(const RTI::Double& time) const;
    RTI::Boolean operator<(const RTI::Double& time) const;
    RTI::Boolean operator<=(const RTI::Double& time) const;
    RTI::Boolean operator>(const RTI::Double& time) const;
    RTI::Boolean operator>=(const RTI::Double& time) const;

private:
    RTI::Double _fedTime;
};

// Writes the printable string.
RTI_EXPORT std::ostream& operator<<(std::ostream& stream, const RTIfedTime& time);

#endif // FEDTIME_HH_INCLUDED
