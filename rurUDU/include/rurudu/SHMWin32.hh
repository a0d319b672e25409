// The named segment realised on this system (POSIX shared memory); the class keeps its
// historical name.
#ifndef RURUDU_SHMWIN32_HH_INCLUDED
#define RURUDU_SHMWIN32_HH_INCLUDED

#include <rurudu/SHM.hh>

#include <string>

namespace rurudu {
namespace ipc {

class SHMWin32 : public SHM {
public:
    SHMWin32(const std::string& name, const int size, const bool isCreator);
    SHMWin32(const std::string& name, const int size);
    // Unmaps and closes nothing; removes the name of a segment this object created.
    virtual ~SHMWin32();

    // The side flagged as creator removes a segment of that name left behind by an earlier run
    // and creates a fresh, zero-filled one; the other side creates it when missing or opens it.
    // A size of 0 or less, or an existing segment owned by another user, is refused.
    void Open() override;
    // Refused when the segment holds fewer than GetSize() bytes. On failure the handle is closed,
    // so the object must be opened again before a new Attach.
    void Attach() override;
    // A segment this object created is also removed from the system namespace; views already
    // mapped elsewhere stay valid. Closing what is not mapped raises SharedMemoryNotClosed.
    void Close() override;

private:
    int _hMapFile;        // descriptor of the segment, -1 when none is held
    const char* _pBuf;    // the mapped view, nullptr when none
    bool _Created;        // this object made the segment and removes its name on Close
};

} // namespace ipc
} // namespace rurudu

#endif // RURUDU_SHMWIN32_HH_INCLUDED
