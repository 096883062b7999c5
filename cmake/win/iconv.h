/* SPDX-License-Identifier: GPL-2.0-or-later */
/* The part of iconv that libuemf uses, for MinGW, which has none: conversions
 * between UTF-8, UTF-16LE, UTF-32LE and Latin-1, on the Windows API. */
#ifndef QIR_WIN_ICONV_H
#define QIR_WIN_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *iconv_t;

iconv_t iconv_open(const char *tocode, const char *fromcode);
size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
