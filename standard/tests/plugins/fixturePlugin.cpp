// A plug-in for the module tests: one exported function. FIXTURE_ANSWER changes its code.
#ifndef FIXTURE_ANSWER
#define FIXTURE_ANSWER 42
#endif

extern "C" __attribute__((visibility("default"))) int fixtureAnswer()
{
    return FIXTURE_ANSWER;
}
