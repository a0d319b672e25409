/*
 * Includes the installed headers together and hands veltra::RELIABLE to main.
 */
#include <veltra.hh>
#include <rurudu/MessageBuffer.hh>
#include <rurudu/MsgBuffer.h>

unsigned federateHeadersReliable()
{
    return veltra::RELIABLE;
}
