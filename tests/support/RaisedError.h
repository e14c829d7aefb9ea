#pragma once

#include "core/AppError.h"

#include <QString>

// What fn gives, as text: its result, or the AppError it raises as
// "error NUMBER: DESCRIPTION", so that tables can hold results and errors alike.
template <typename Fn> QString outcomeOf(Fn&& fn)
{
    try {
        return fn();
    } catch (const AppError& error) {
        return error.toString();
    }
}

// The AppError fn raises, as "error NUMBER: DESCRIPTION"; empty when none.
template <typename Fn> QString errorRaisedBy(Fn&& fn)
{
    try {
        fn();
    } catch (const AppError& error) {
        return error.toString();
    }
    return {};
}
