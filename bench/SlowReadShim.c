/* Slow storage for the benchmarks, without FUSE: preloaded into a program
   (LD_PRELOAD=libNemoraSlowReadShim.so), it delays every open of a file under the folder
   NEMORA_SLOW_FOLDER names by NEMORA_SLOW_MS milliseconds (5 when unset), as a network share
   or a sleeping disk does. Built for the benchmarks only; nothing shipped loads it. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The folder's name as the environment holds it, read once at load; when NEMORA_SLOW_FOLDER is
   unset or empty, slowFolderLength stays 0 and no path waits. */
static const char* slowFolder;
static size_t slowFolderLength;
/* Five milliseconds, the delay kept when NEMORA_SLOW_MS is unset. */
static struct timespec delay = { 0, 5 * 1000 * 1000 };

/* Runs as the library is loaded, before the program's main, so the folder and delay are settled
   before the opens that main makes. */
__attribute__ ((constructor)) static void readSettings (void)
{
    slowFolder = getenv ("NEMORA_SLOW_FOLDER");
    slowFolderLength = slowFolder != NULL ? strlen (slowFolder) : 0;

    const char* milliseconds = getenv ("NEMORA_SLOW_MS");

    if (milliseconds != NULL)
    {
        /* The milliseconds split into seconds and nanoseconds: 1500 gives tv_sec 1 and tv_nsec 500
           000 000; text atol cannot read gives 0, a delay of nothing. */
        const long ms = atol (milliseconds);
        delay.tv_sec = ms / 1000;
        delay.tv_nsec = (ms % 1000) * 1000 * 1000;
    }
}

static void waitForSlowFolder (const char* path)
{
    /* A path waits only if it begins with the folder's name followed by '/': with the folder
       /h/Nemora, /h/Nemora/a.xml waits, while /h/Nemora2/a.xml and /h/Nemora itself do not; a path
       relative to a descriptor or the working folder is compared as written. */
    if (slowFolderLength == 0 || path == NULL || strncmp (path, slowFolder, slowFolderLength) != 0
        || path[slowFolderLength] != '/')
        return;

    struct timespec left = delay;

    /* A signal cuts nanosleep short and leaves the time still due in left, so sleeping again keeps
       the whole delay. */
    while (nanosleep (&left, &left) != 0)
    {
    }
}

/* A mode argument exists only with O_CREAT or O_TMPFILE; it is read as int, the type a variadic
   mode_t is promoted to. */
static mode_t modeArgument (int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t) va_arg (arguments, int) : 0;
}

/* Each expansion takes the place of the C library's function of that name, finds the next
   definition through RTLD_NEXT on its first call, waits, then forwards the call with the mode (0
   when none was given). */
#define FORWARD_OPEN(name)                                                                   \
    int name (const char* path, int flags, ...)                                              \
    {                                                                                        \
        static int (*next) (const char*, int, ...);                                          \
        va_list arguments;                                                                   \
        va_start (arguments, flags);                                                         \
        const mode_t mode = modeArgument (flags, arguments);                                 \
        va_end (arguments);                                                                  \
        if (next == NULL)                                                                    \
            next = (int (*) (const char*, int, ...)) dlsym (RTLD_NEXT, #name);               \
        waitForSlowFolder (path);                                                            \
        return next (path, flags, mode);                                                     \
    }

/* The descriptor-relative forms, whose folder descriptor is passed on unchanged. */
#define FORWARD_OPENAT(name)                                                                 \
    int name (int folder, const char* path, int flags, ...)                                  \
    {                                                                                        \
        static int (*next) (int, const char*, int, ...);                                     \
        va_list arguments;                                                                   \
        va_start (arguments, flags);                                                         \
        const mode_t mode = modeArgument (flags, arguments);                                 \
        va_end (arguments);                                                                  \
        if (next == NULL)                                                                    \
            next = (int (*) (int, const char*, int, ...)) dlsym (RTLD_NEXT, #name);          \
        waitForSlowFolder (path);                                                            \
        return next (folder, path, flags, mode);                                             \
    }

FORWARD_OPEN (open)
FORWARD_OPEN (open64)
FORWARD_OPENAT (openat)
FORWARD_OPENAT (openat64)
