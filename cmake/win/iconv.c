/* SPDX-License-Identifier: GPL-2.0-or-later */
/* iconv for libuemf on Windows: one character at a time, so that a short
 * output or a cut-off input stops where iconv would (E2BIG, EINVAL) and a
 * bad sequence is EILSEQ. UTF-8 and Latin-1 go through the system's own
 * MultiByteToWideChar and WideCharToMultiByte. */
#include "iconv.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

enum { ENC_UTF8, ENC_UTF16LE, ENC_UTF32LE, ENC_LATIN1 };

#define LATIN1_CODE_PAGE 28591

static int Encoding(const char *Name)
{
    char n[32];
    size_t i = 0;
    /* Case and punctuation do not matter: "utf8", "UTF-8", "ISO_8859-1". */
    for (; *Name && i + 1 < sizeof n; ++Name)
        if (*Name != '-' && *Name != '_')
            n[i++] = (char)((*Name >= 'a' && *Name <= 'z') ? *Name - 'a' + 'A' : *Name);
    n[i] = 0;
    if (!strcmp(n, "UTF8"))
        return ENC_UTF8;
    if (!strcmp(n, "UTF16LE"))
        return ENC_UTF16LE;
    if (!strcmp(n, "UTF32LE") || !strcmp(n, "UCS4LE"))
        return ENC_UTF32LE;
    if (!strcmp(n, "LATIN1") || !strcmp(n, "ISO88591"))
        return ENC_LATIN1;
    return -1;
}

struct conv {
    int from, to;
};

iconv_t iconv_open(const char *tocode, const char *fromcode)
{
    const int to = Encoding(tocode), from = Encoding(fromcode);
    if (to < 0 || from < 0) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    struct conv *c = malloc(sizeof *c);
    if (!c) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    c->from = from;
    c->to = to;
    return c;
}

int iconv_close(iconv_t cd)
{
    free(cd);
    return 0;
}

/* The next character of In as UTF-16 (one or two units in W): its length
 * in bytes, 0 when the input ends inside it, -1 when it is not valid. */
static int Decode(int From, const unsigned char *In, size_t Left, wchar_t *W, int *Units)
{
    switch (From) {
    case ENC_UTF8: {
        int len = In[0] < 0x80 ? 1 : (In[0] & 0xE0) == 0xC0 ? 2 : (In[0] & 0xF0) == 0xE0 ? 3
                : (In[0] & 0xF8) == 0xF0 ? 4 : -1;
        if (len < 0)
            return -1;
        if ((size_t)len > Left)
            return 0;
        *Units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, (const char *)In, len, W, 2);
        return *Units > 0 ? len : -1;
    }
    case ENC_LATIN1:
        *Units = MultiByteToWideChar(LATIN1_CODE_PAGE, 0, (const char *)In, 1, W, 2);
        return *Units == 1 ? 1 : -1;
    case ENC_UTF16LE: {
        if (Left < 2)
            return 0;
        const unsigned u = In[0] | In[1] << 8;
        W[0] = (wchar_t)u;
        if (u >= 0xDC00 && u < 0xE000)
            return -1;
        if (u < 0xD800 || u >= 0xDC00) {
            *Units = 1;
            return 2;
        }
        if (Left < 4)
            return 0;
        const unsigned low = In[2] | In[3] << 8;
        if (low < 0xDC00 || low >= 0xE000)
            return -1;
        W[1] = (wchar_t)low;
        *Units = 2;
        return 4;
    }
    case ENC_UTF32LE: {
        if (Left < 4)
            return 0;
        const uint32_t cp = In[0] | In[1] << 8 | In[2] << 16 | (uint32_t)In[3] << 24;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
            return -1;
        if (cp < 0x10000) {
            W[0] = (wchar_t)cp;
            *Units = 1;
        } else {
            W[0] = (wchar_t)(0xD800 + ((cp - 0x10000) >> 10));
            W[1] = (wchar_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
            *Units = 2;
        }
        return 4;
    }
    }
    return -1;
}

/* The character in W written in To's bytes to Out: the byte count, -1 when
 * To cannot hold it. */
static int Encode(int To, const wchar_t *W, int Units, unsigned char *Out)
{
    switch (To) {
    case ENC_UTF8:
        return WideCharToMultiByte(CP_UTF8, 0, W, Units, (char *)Out, 4, NULL, NULL);
    case ENC_LATIN1: {
        BOOL lost = FALSE;
        if (Units != 1 || WideCharToMultiByte(LATIN1_CODE_PAGE, WC_NO_BEST_FIT_CHARS, W, 1, (char *)Out, 1, NULL,
                                              &lost) != 1 || lost)
            return -1;
        return 1;
    }
    case ENC_UTF16LE:
        for (int i = 0; i < Units; ++i) {
            Out[2 * i] = (unsigned char)(W[i] & 0xFF);
            Out[2 * i + 1] = (unsigned char)(W[i] >> 8);
        }
        return 2 * Units;
    case ENC_UTF32LE: {
        const uint32_t cp = Units == 2 ? 0x10000 + (((uint32_t)W[0] - 0xD800) << 10) + ((uint32_t)W[1] - 0xDC00)
                                       : (uint32_t)W[0];
        for (int i = 0; i < 4; ++i)
            Out[i] = (unsigned char)(cp >> (8 * i));
        return 4;
    }
    }
    return -1;
}

size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft)
{
    const struct conv *c = cd;
    if (!inbuf || !*inbuf)
        return 0; /* no shift states to reset */
    while (*inbytesleft > 0) {
        wchar_t w[2];
        int units = 0;
        unsigned char bytes[8];
        const int used = Decode(c->from, (const unsigned char *)*inbuf, *inbytesleft, w, &units);
        if (used == 0) {
            errno = EINVAL;
            return (size_t)-1;
        }
        const int made = used < 0 ? -1 : Encode(c->to, w, units, bytes);
        if (made <= 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        if ((size_t)made > *outbytesleft) {
            errno = E2BIG;
            return (size_t)-1;
        }
        memcpy(*outbuf, bytes, (size_t)made);
        *outbuf += made;
        *outbytesleft -= (size_t)made;
        *inbuf += used;
        *inbytesleft -= (size_t)used;
    }
    return 0;
}
