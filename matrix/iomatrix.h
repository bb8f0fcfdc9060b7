// Process-wide settings for the text input and output of matrices: decimals,
// field width, a title and the output style.
#pragma once

namespace iom {

enum { UNDEF = 0, MATLAB = 1 };

inline int ndec = 4;
inline int width = 10;
inline char title[256] = {};
inline short outType = UNDEF;

}  // namespace iom
