// A library that test plug-ins link against; FIXTURE_FUNCTION names its one function.
extern "C" __attribute__((visibility("default"))) int FIXTURE_FUNCTION()
{
    return FIXTURE_VALUE;
}
