// The program file is a small launcher; everything else is in a module beside it (libparlivo-app.so,
// or in lib/<multiarch>/parlivo/ of the installed layout), loaded when this process is to do the
// work. A second start hands its verb to the running Parlivo having loaded only QtCore and QtDBus,
// not the windows' libraries, so it is done nearly as fast as a bare D-Bus call.
#include "app/StartArguments.h"
#include "desktop/SingleInstance.h"

#include <QCoreApplication>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

// The module's entry: the arguments, the verb, and why the running instance did not take it
// (null when none runs).
using ProgramEntry = int (*)(int argc, char** argv, int verb, const char* notAnswering);

// The folder of the program file, from the kernel (never the working folder or the environment).
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string file(path, size_t(length));
    return file.substr(0, file.rfind('/'));
}

int runProgram(int argc, char** argv, SingleInstance::Verb verb, const QByteArray& notAnswering) {
    const std::string folder = programFolder();
    std::string tried;
    void* module = nullptr;
    for (const char* place : {"/libparlivo-app.so", PARLIVO_INSTALLED_MODULE}) {
        const std::string path = folder + place;
        module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module)
            break;
        if (::access(path.c_str(), F_OK) == 0 || tried.empty())
            tried = path + ": " + ::dlerror();
    }
    const auto entry = module ? reinterpret_cast<ProgramEntry>(::dlsym(module, "parlivoRun")) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "parlivo: the program is incomplete: %s\n",
                     module ? ::dlerror() : tried.c_str());
        return 1;
    }
    return entry(argc, argv, int(verb), notAnswering.isNull() ? nullptr : notAnswering.constData());
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool window = !(arguments.size() == 3 && arguments[1] == u"--write-language-file") &&
                        !IsCommandLineRun(argc, argv) && IsWindowRun(arguments);
    if (!window)
        return runProgram(argc, argv, SingleInstance::Verb::Show, {});
    // One Parlivo per session: a running one takes the verb, and this one is done.
    const SingleInstance::Verb verb = InstanceVerb(arguments);
    SingleInstance::Outcome handOver;
    {
        QCoreApplication probe(argc, argv);
        handOver = SingleInstance::HandOverOnSessionBus(verb);
    }
    if (handOver.handedOver())
        return 0;
    const QByteArray notAnswering = handOver.kind == SingleInstance::Outcome::Kind::NotAnswering
                                        ? handOver.reason.toLocal8Bit()
                                        : QByteArray();
    return runProgram(argc, argv, verb, notAnswering);
}
