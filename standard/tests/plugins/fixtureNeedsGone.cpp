// A plug-in that needs two libraries no search finds at run time.
extern "C" int fixtureGoneA();
extern "C" int fixtureGoneB();

extern "C" __attribute__((visibility("default"))) int fixtureAnswer()
{
    return fixtureGoneA() + fixtureGoneB();
}
