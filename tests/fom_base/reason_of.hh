// The reason of the exception an action raises, for checking exact texts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Runs f and returns the reason of the E it raises; fails the test when it raises nothing.
template <class E>
std::string reasonOf(const std::function<void()>& f)
{
    try {
        f();
    }
    catch (const E& e) {
        return e._reason;
    }
    ADD_FAILURE() << "nothing raised";
    return "<nothing raised>";
}
