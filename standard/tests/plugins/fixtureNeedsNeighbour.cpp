// A plug-in that needs a library lying beside it, in a directory the system does not search.
extern "C" int fixtureNeighbourValue();

extern "C" __attribute__((visibility("default"))) int fixtureAnswer()
{
    return fixtureNeighbourValue();
}
