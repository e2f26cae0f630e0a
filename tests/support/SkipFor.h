#pragma once
// Skips the calling test, with its reason, when `why` (an expression that
// gives a QString) is not empty: the one form of every "this system cannot
// try that" of the test support.
#include <QString>
#include <QtTest>

#define SKIP_FOR(why)                                                                                                  \
    do {                                                                                                               \
        const QString skipReason_ = (why);                                                                             \
        if (!skipReason_.isEmpty())                                                                                    \
            QSKIP(qPrintable(skipReason_));                                                                            \
    } while (false)
