// SPDX-License-Identifier: GPL-2.0-or-later
// A board with a bootloader, simulated: simavr runs the chip with the
// bootloader and an application in its flash, its first UART bridged to a
// pseudo-terminal (uart_pty), in real time (or N times faster with
// --pace N) so that the bootloader's own time-outs pass as on the board.
// A byte that reaches the running application resets the chip into the
// bootloader, as opening the port pulses the reset line of a real board;
// the byte itself is lost, as it would be there, and so is any byte that
// comes within the 20 ms the board takes to start (each one resets it
// again): on the board those bytes arrive while the reset line is low.
//   sim_board MCU BOOTLOADER.hex [APPLICATION.hex] [--pace N]
// Prints "PTY /dev/pts/N" once the port is there; runs until it is
// ended (SIGTERM, or its parent's end).
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include "avr_uart.h"
#include "sim_avr.h"
#include "sim_hex.h"
#include "sim_time.h"
#include "uart_pty.h"

static volatile sig_atomic_t stopping = 0;
static int resetWanted = 0;
static uint32_t bootStart = 0;
static avr_cycle_count_t deafUntil = 0;
// The watchdog's control register and its reset-enable bit, the same on
// the ATmega168, 328P and 2560.
enum { Wdtcsr = 0x60, Wde = 0x08 };

static void onSignal(int sig)
{
    (void)sig;
    stopping = 1;
}

static void onByteIn(struct avr_irq_t *irq, uint32_t value, void *param)
{
    (void)irq;
    (void)value;
    avr_t *avr = (avr_t *)param;
    if (avr->pc < bootStart || avr->cycle < deafUntil)
        resetWanted = 1;
}

// The chunks of an Intel HEX file into flash; what lies past the flash's
// end is cut off (Debian's optiboot for the ATmega328P runs 20 bytes past
// it). Returns the lowest address loaded, or -1.
static long loadHex(avr_t *avr, const char *name)
{
    ihex_chunk_p chunks = NULL;
    const int count = read_ihex_chunks(name, &chunks);
    if (count <= 0) {
        fprintf(stderr, "sim_board: cannot read %s\n", name);
        return -1;
    }
    long lowest = -1;
    for (int k = 0; k < count; ++k) {
        uint32_t at = chunks[k].baseaddr, size = chunks[k].size;
        if (at > avr->flashend)
            continue;
        if (size > avr->flashend + 1 - at)
            size = avr->flashend + 1 - at;
        memcpy(avr->flash + at, chunks[k].data, size);
        if (lowest < 0 || at < (uint32_t)lowest)
            lowest = at;
    }
    free_ihex_chunks(chunks);
    return lowest;
}

static uint64_t nowNs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

// Sleeping is the pacing loop's: simavr's own sleep keeps to real time.
static void noSleep(avr_t *avr, avr_cycle_count_t howLong)
{
    (void)avr;
    (void)howLong;
}

int main(int argc, char **argv)
{
    const char *mcu = NULL, *boot = NULL, *app = NULL;
    double pace = 1.0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--pace") == 0 && i + 1 < argc)
            pace = atof(argv[++i]);
        else if (!mcu)
            mcu = argv[i];
        else if (!boot)
            boot = argv[i];
        else if (!app)
            app = argv[i];
    }
    if (!mcu || !boot || pace <= 0) {
        fprintf(stderr, "usage: sim_board MCU BOOTLOADER.hex [APPLICATION.hex] [--pace N]\n");
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    signal(SIGTERM, onSignal);
    signal(SIGINT, onSignal);

    avr_t *avr = avr_make_mcu_by_name(mcu);
    if (!avr) {
        fprintf(stderr, "sim_board: unknown chip %s\n", mcu);
        return 2;
    }
    avr_init(avr);
    avr->frequency = 16000000;
    avr->log = LOG_NONE;
    avr->sleep = noSleep;
    memset(avr->flash, 0xFF, avr->flashend + 1);
    if (app && loadHex(avr, app) < 0)
        return 2;
    const long start = loadHex(avr, boot);
    if (start < 0)
        return 2;
    // BOOTRST programmed: every reset starts the bootloader.
    bootStart = (uint32_t)start;
    avr->reset_pc = bootStart;
    avr->pc = bootStart;

    uart_pty_t pty;
    uart_pty_init(avr, &pty);
    uart_pty_connect(&pty, '0');
    // uart_pty leaves a link to its port in /tmp for people; the tests
    // take the name from here, and runs side by side would share the link.
    char link[PATH_MAX];
    const ssize_t n = readlink("/tmp/simavr-uart0", link, sizeof link - 1);
    if (n > 0) {
        link[n] = '\0';
        if (strcmp(link, pty.pty.slavename) == 0)
            unlink("/tmp/simavr-uart0");
    }
    // The UART's polling sleep would slow the chip far below real time
    // where a bootloader spins on its status register; the pacing below
    // keeps the time instead.
    uint32_t flags = 0;
    avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~AVR_UART_FLAG_POLL_SLEEP;
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    avr_irq_t *input = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
    avr_irq_t *xon = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUT_XON);
    avr_irq_register_notify(input, onByteIn, avr);
    printf("PTY %s\n", pty.pty.slavename);
    fflush(stdout);

    const avr_cycle_count_t slice = avr->frequency / 1000; // 1 ms
    int inBootloader = 1;
    const uint64_t wallStart = nowNs();
    const avr_cycle_count_t cycleStart = avr->cycle;
    while (!stopping) {
        const avr_cycle_count_t until = avr->cycle + slice;
        while (avr->cycle < until && !resetWanted) {
            const int state = avr_run(avr);
            if (state == cpu_Done || state == cpu_Crashed) {
                fprintf(stderr, "sim_board: the chip stopped (state %d, pc 0x%X)\n", state, avr->pc);
                return 1;
            }
        }
        if (resetWanted) {
            resetWanted = 0;
            avr_reset(avr);
            avr_regbit_set(avr, avr->reset_flags.extrf);
            deafUntil = avr->cycle + avr_usec_to_cycles(avr, 20000);
        }
        // A bootloader turns the watchdog off as it starts the firmware
        // (optiboot after its time-out); simavr 1.6 keeps it running after
        // a watchdog reset, and would reset the firmware every 16 ms.
        if (inBootloader && avr->pc < bootStart)
            avr->data[Wdtcsr] &= (uint8_t)~Wde;
        inBootloader = avr->pc >= bootStart;
        // A running application may not read its port: bytes are taken
        // from the pseudo-terminal all the same, so that one can reset it.
        if (avr->pc < bootStart)
            avr_raise_irq(xon, 1);
        const uint64_t simNs = (uint64_t)((double)avr_cycles_to_nsec(avr, avr->cycle - cycleStart) / pace);
        const uint64_t wallNs = nowNs() - wallStart;
        if (simNs > wallNs + 1000000) {
            const uint64_t ahead = simNs - wallNs;
            struct timespec t = {(time_t)(ahead / 1000000000u), (long)(ahead % 1000000000u)};
            nanosleep(&t, NULL);
        }
    }
    // No uart_pty_stop(): its thread may wait to write to a port nobody
    // reads, and the end of the process closes the port all the same.
    return 0;
}
