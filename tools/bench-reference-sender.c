/* The reference schedule for the output benchmark into one receiver: frames of
 * ArtDmx datagrams (one per universe, 512 channels) every period, each frame in 32
 * groups due evenly over 95 % of the period, one sendto() per datagram. Prints the
 * datagrams sent. Build: cc -O2 -o bench-reference-sender tools/bench-reference-sender.c
 *   usage: bench-reference-sender NODE_IPV4 [UNIVERSES=1000] [PERIOD_MS=30] [SECONDS=3]
 * Send only inside a private network namespace (see tools/bench-olad-loss.sh). */
#include <arpa/inet.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>

static void addNs(struct timespec* t, long long ns)
{
    ns += t->tv_nsec;
    t->tv_sec += ns / 1000000000LL;
    t->tv_nsec = ns % 1000000000LL;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s NODE_IPV4 [UNIVERSES] [PERIOD_MS] [SECONDS]\n", argv[0]);
        return 2;
    }
    const int universes = argc > 2 ? atoi(argv[2]) : 1000;
    const long long period = (argc > 3 ? atoll(argv[3]) : 30) * 1000000LL;
    const int frames = (int)((argc > 4 ? atoll(argv[4]) : 3) * 1000000000LL / period);
    const int groups = 32;
    const long long step = period / 100 * 95 / groups;
    struct sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(6454);
    if (inet_pton(AF_INET, argv[1], &to.sin_addr) != 1)
        return 2;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    unsigned char packet[18 + 512];
    memset(packet, 0, sizeof packet);
    memcpy(packet, "Art-Net", 8);
    packet[9] = 0x50;  /* OpDmx */
    packet[11] = 14;   /* protocol */
    packet[16] = 512 >> 8;
    long sent = 0, failed = 0;
    struct timespec frameStart;
    clock_gettime(CLOCK_MONOTONIC, &frameStart);
    for (int f = 0; f < frames; ++f) {
        for (int g = 0; g < groups; ++g) {
            struct timespec due = frameStart;
            addNs(&due, g * step);
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, NULL);
            const int first = (int)((long long)universes * g / groups);
            const int last = (int)((long long)universes * (g + 1) / groups);
            for (int u = first; u < last; ++u) {
                packet[12] = (unsigned char)(f + 1); /* sequence */
                packet[14] = (unsigned char)(u & 0xFF);
                packet[15] = (unsigned char)(u >> 8);
                packet[18] = (unsigned char)f;
                if (sendto(fd, packet, sizeof packet, 0, (struct sockaddr*)&to, sizeof to) == (ssize_t)sizeof packet)
                    ++sent;
                else
                    ++failed;
            }
        }
        addNs(&frameStart, period);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &frameStart, NULL);
    }
    printf("reference sender: %ld datagrams sent, %ld failed, %d frames\n", sent, failed, frames);
    return 0;
}
