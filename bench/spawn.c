/* spawn CMD [ARG...]: runs CMD with its standard output on /dev/null and
 * prints "wall_s user_s sys_s maxrss_kib status" for it on one line.
 *
 * The peak resident size must come from a small parent: a child forked by
 * the Python harness keeps the harness's own high-water mark through exec,
 * so wait4 there reports some 14 MB for /bin/true. Forked from this program
 * the child starts with almost nothing of its own. Standard input is left
 * as the caller set it (a file, a pipe). With SPAWN_OUTPUT set, standard
 * output goes to that file instead: GNU grep stops at its first match when
 * its output is /dev/null, so a log with matches needs a real sink. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double seconds(struct timeval tv) { return (double)tv.tv_sec + (double)tv.tv_usec / 1e6; }

int main(int argc, char **argv)
{
    if (argc < 2) {
        fputs("usage: spawn CMD [ARG...]\n", stderr);
        return 2;
    }
    const char *output = getenv("SPAWN_OUTPUT");
    int null = output ? open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644) : open("/dev/null", O_WRONLY);
    if (null < 0) {
        perror(output ? output : "spawn: /dev/null");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid < 0) {
        perror("spawn: fork");
        return 2;
    }
    if (pid == 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
        execvp(argv[1], argv + 1);
        perror("spawn: exec");
        _exit(127);
    }
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) < 0) {
        perror("spawn: wait4");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    double wall = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%.6f %.6f %.6f %ld %d\n", wall, seconds(usage.ru_utime), seconds(usage.ru_stime),
           usage.ru_maxrss, code);
    return 0;
}
