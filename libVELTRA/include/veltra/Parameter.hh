// One parameter of an interaction class: its name, its handle (the same in every subclass that
// inherits it) and its security level.
#ifndef VELTRA_PARAMETER_HH_INCLUDED
#define VELTRA_PARAMETER_HH_INCLUDED

#include <veltra.hh>
#include <veltra/Handle.hh>
#include <veltra/Named.hh>

#include <string>

namespace veltra {

class Parameter : public Named, public Handled<unsigned int> {
public:
    // Public level (0).
    Parameter(const std::string& name, ParameterHandle handle) : Named(name), Handled<unsigned int>(handle) {}
    // Name, handle and level: what a subclass inherits.
    Parameter(const Parameter&) = default;
    Parameter& operator=(const Parameter&) = delete;
    ~Parameter() override;

    SecurityLevelID getLevel() const { return LevelID; }
    void setLevel(SecurityLevelID level) { LevelID = level; }

    // " Parameter <handle>: <name or (no name)> [Level <level>]" and a line end on standard output.
    void display() const;

    SecurityLevelID LevelID = 0;
};

} // namespace veltra

#endif // VELTRA_PARAMETER_HH_INCLUDED
