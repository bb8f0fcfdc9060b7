// Range-checked rows-by-columns container over a heap array, row-major:
// element (i, j) is v[i*c + j]. Misuse ends the program with a framed report
// of MError.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "matrix/MError.h"

template <class IT>
class matrix {
 public:
  matrix() : r(0), c(0), v(nullptr) {}

  matrix(long row, long col, IT value) : r(row), c(col), v(nullptr) {
    v = Allocate(row, col, kConstructor);
    for (long k = 0; k < row * col; ++k) v[k] = value;
  }

  ~matrix() { delete[] v; }

  // Nothing copies or assigns a matrix; a copy of the pointer would free the
  // array twice.
  matrix(const matrix&) = delete;
  matrix& operator=(const matrix&) = delete;

  // The contents survive only when the shape stays: even a 2x3 matrix
  // resized to 3x2 loses its values.
  void Resize(long newRows, long newCols) {
    if (newRows == r && newCols == c) return;
    Reallocate(newRows, newCols);
  }

  // A column of newRows elements.
  void Resize(long newRows) {
    if (newRows == r && c == 1) return;
    Reallocate(newRows, 1);
  }

  long NRow() const { return r; }

  IT& operator()(long i, long j) {
    TestSet();
    if (i < 0 || i >= r) Error("Operator:   ()\nRow index not in range: ", i, r - 1);
    if (j < 0 || j >= c) Error("Operator:   ()\nColumn index not in range: ", j, c - 1);
    return v[i * c + j];
  }

  // Linear index i*c + j; in a column it is the row.
  IT& operator()(long i) {
    TestSet();
    if (i < 0 || i >= r * c) Error("Operator:   ()\nMatrix index not in range: ", i, r * c - 1);
    return v[i];
  }

 private:
  long r;
  long c;
  IT* v;

  static constexpr const char* kConstructor = "Constructor:   ()\n";
  static constexpr const char* kResize = "Resize:   ()\n";

  void TestSet() {
    if (r == 0 || c == 0) invError("Operator:   ()\nMatrix is not set: ", r, c);
  }

  void Reallocate(long newRows, long newCols) {
    // Null before the new array exists, so that a refused size leaves
    // nothing for an exit-time destructor to free twice.
    delete[] v;
    v = nullptr;
    v = Allocate(newRows, newCols, kResize);
    r = newRows;
    c = newCols;
  }

  // New elements are value-initialised: numbers are 0, epochs day 0, second
  // 0. A shape of zero rows or columns holds no array at all (every access is
  // refused as "not set"): an empty new[] of a class type would return a
  // pointer past its own block, which a leak checker cannot tell from a leak.
  static IT* Allocate(long rows, long cols, const char* operation) {
    if (rows < 0 || cols < 0 || (rows != 0 && cols > LONG_MAX / rows))
      Refuse(operation, "Matrix dimensions not valid: ", rows, cols);
    const long count = rows * cols;
    if (count == 0) return nullptr;
    if (static_cast<unsigned long>(count) > PTRDIFF_MAX / sizeof(IT))
      Refuse(operation, "Matrix cannot be allocated: ", rows, cols);
    IT* array = new (std::nothrow) IT[count]();
    if (array == nullptr) Refuse(operation, "Matrix cannot be allocated: ", rows, cols);
    return array;
  }

  [[noreturn]] static void Refuse(const char* operation, const char* reason, long rows, long cols) {
    const std::string message = std::string(operation) + reason;
    invError(message.c_str(), rows, cols);
  }
};
