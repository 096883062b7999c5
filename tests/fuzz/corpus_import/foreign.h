/*
 * Declares two lengths of 1 with no steps array to match.
 */
#ifndef X_H
#define X_H
const unsigned char progLength[2] = {1,1};
#endif
