// A plug-in that calls a function no library defines: it links, but fails to load.
extern "C" int fixtureNowhere();

extern "C" __attribute__((visibility("default"))) int fixtureAnswer()
{
    return fixtureNowhere();
}
