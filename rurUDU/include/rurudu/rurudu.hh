// The buffer and platform library in one include.
#ifndef RURUDU_RURUDU_HH
#define RURUDU_RURUDU_HH

#include <rurudu/Clock.hh>
#include <rurudu/Exception.hh>
#include <rurudu/HLAbuffer.hh>
#include <rurudu/MessageBuffer.hh>
#include <rurudu/MsgBuffer.h>
#include <rurudu/SHM.hh>
#include <rurudu/SHMWin32.hh>
#include <rurudu/Semaphore.hh>
#include <rurudu/SemaphoreWin32.hh>
#include <rurudu/sha1.h>

#endif
