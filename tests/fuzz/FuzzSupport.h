#pragma once

#include "ports/Prompter.h"

#include <cstdio>
#include <cstdlib>

// Message boxes nobody answers: every question is declined.
class SilentPrompter : public Prompter {
public:
    void notify(const QString&, const QString&) override { ++m_notices; }
    Answer ask(const QString&, const QString&, Answer) override { return Answer::No; }
    int m_notices = 0;
};

// A broken promise of a reader: abort, so that libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)
