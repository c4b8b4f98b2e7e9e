// Curvix: the entry point. The kit's application (error handler, Russian texts) and the
// single-instance probe are in place before the program starts; only the first argument counts.

#include "app/startup.h"
#include "platform/kit/kit.h"
#include "platform/os/singleinstance.h"
#include "resources/resources.h"

int main(int argc, char** argv)
{
    curvix::kit::Application application(argc, argv);
    curvix::os::instanceProbe();
    curvix::loadResources();
    std::optional<std::string> argument;
    if (argc > 1)
        argument = argv[1];
    return curvix::MAIN(argument);
}
