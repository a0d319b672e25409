#include <rurudu/SHM.hh>

namespace rurudu {
namespace ipc {

#define RURUDU_DEFINE_SHM_EXCEPTION(Name) RURUDU_IPC_DEFINE_EXCEPTION_IN(SHM, Name)
RURUDU_SHM_EXCEPTIONS(RURUDU_DEFINE_SHM_EXCEPTION)
#undef RURUDU_DEFINE_SHM_EXCEPTION

SHM::SHM(const std::string& name, const int size, const bool isCreator)
    : _Name(name), _Size(size), _IsCreator(isCreator), _Shm(nullptr)
{
}

SHM::SHM(const std::string& name, const int size)
    : _Name(name), _Size(size), _IsCreator(false), _Shm(nullptr)
{
}

// Releases only the name: mappings and handles are the business of Close.
SHM::~SHM() = default;

} // namespace ipc
} // namespace rurudu
