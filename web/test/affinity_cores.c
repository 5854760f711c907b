// For benchmarks on a machine with more cores than the device being stood in for: the processor
// count a program asks for is the number of cores it may run on (taskset), as on a device that has
// only those. The browser's software rasteriser sizes its thread pool from that count; without this,
// two pinned cores would carry one thread for every core of the machine.
// Built and preloaded (LD_PRELOAD) by scripts/bench-web.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

long sysconf(int name) {
    static long (*real)(int);
    if (!real) real = (long (*)(int))dlsym(RTLD_NEXT, "sysconf");
    if (name == _SC_NPROCESSORS_ONLN || name == _SC_NPROCESSORS_CONF) {
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    }
    return real(name);
}
