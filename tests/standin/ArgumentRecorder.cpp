// Stands in for a program started with an argument list: writes each argument
// it got on a line of its own (NUL-separated) to the file named by the
// environment variable VEXTRON_ARGUMENTS_FILE.
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const char *target = std::getenv("VEXTRON_ARGUMENTS_FILE");
    if (!target)
        return 2;
    std::FILE *out = std::fopen(target, "wb");
    if (!out)
        return 3;
    for (int i = 1; i < argc; ++i) {
        std::fputs(argv[i], out);
        std::fputc('\0', out);
    }
    return std::fclose(out) == 0 ? 0 : 4;
}
