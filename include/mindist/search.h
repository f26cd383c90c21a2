// Smallest distance, counted in positions, between two values in a sequence of integers: the
// library's compiled interface, in C99, for C and for any language that calls C. The C++ functions
// of <mindist/search.hpp> are inline forms of these.
//
// A sequence is passed as a pointer to its first element and its length, so that the functions
// link from C and from C++ built with any standard library. Every name starts with `mindist_`, and
// every macro with `MINDIST_`. Each function takes a sequence of one element type: without a
// suffix, of `int64_t`. Sequences of another element type get their own functions, named with a
// suffix for the type: `_i8`, `_u8`, `_i16`, `_u16`, `_i32`, `_u32` and `_u64` for `int8_t` to
// `uint64_t` (`mindist_min_dist_i32`, `mindist_min_dist_one_pass_i32`). Counts, values and results
// are `int64_t` for every element type.
#ifndef MINDIST_SEARCH_H_
#define MINDIST_SEARCH_H_

#include <mindist/version.h>
#include <stddef.h>
#include <stdint.h>

// The largest int64_t: what the searches return when no pair of positions qualifies.
#define MINDIST_MAX_INT INT64_MAX

// Marks the functions the compiled library exports: they alone are visible outside it, as a
// shared library's interface and in what a shared library linking the static one exports.
#if defined(__GNUC__) && !defined(_WIN32)
#define MINDIST_API __attribute__((visibility("default")))
#else
#define MINDIST_API
#endif

// The element types of the compiled interface: MINDIST_ELEMENT_TYPES(X) expands to X(SUFFIX, TYPE)
// for each, the suffix of its functions' names (none for int64_t) and the type. The library's
// definitions and <mindist/search.hpp> are made from it; the declarations below are written out.
#define MINDIST_ELEMENT_TYPES(X)                                                                \
  X(, int64_t) X(_u64, uint64_t) X(_i32, int32_t) X(_u32, uint32_t) X(_i16, int16_t)            \
  X(_u16, uint16_t) X(_i8, int8_t) X(_u8, uint8_t)

#ifdef __cplusplus
// The searches throw nothing, and C++ callers see them so.
#define MINDIST_NOEXCEPT noexcept
extern "C" {
#else
#define MINDIST_NOEXCEPT
#endif

// Returns the smallest `j - i` over all positions `i < j < n` where one of `arr[i]`, `arr[j]`
// equals `x` and the other equals `y`, in either order; `MINDIST_MAX_INT` when there is no such
// pair.
//
// `arr` points to `length` readable elements, which are only read; it may be null only when
// `length` is 0. Only the first `n` positions are examined, whatever `length` is; `n <= 1`,
// including a negative `n`, examines nothing and returns `MINDIST_MAX_INT`. With `x == y` the
// result is the smallest gap between two different positions holding that value. The result is
// never 0. A `length` above `INT64_MAX` (`SIZE_MAX` for one not known) counts as `INT64_MAX`,
// since only `arr[0 .. n)` is read.
//
// `n` must not exceed `length`; with `n <= length` the call cannot fail. A larger `n` makes the
// pair-by-pair scan reach position `length`, which is never read: the process writes "index out
// of range" with that position and the length to standard error and aborts. The one exception is
// `n == length + 1` with no element holding `x` or `y`: no partner is ever looked for, nothing past
// the end is needed, and the result is `MINDIST_MAX_INT`.
//
// The one thing either search keeps between calls is the kernel, chosen for this CPU on the first
// call that hands a search to one, and kept for the life of the process. Both may be called from
// any number of threads at once, first calls included.
MINDIST_API int64_t mindist_min_dist(const int64_t* arr, size_t length, int64_t n, int64_t x,
                                     int64_t y) MINDIST_NOEXCEPT;

// Returns exactly what `mindist_min_dist(arr, length, n, x, y)` returns, for every argument, and
// stops the process in exactly the cases it does, with the same message; the contract above holds
// word for word. Only the cost differs: one pass over the first `n` positions instead of a scan of
// every pair. On a sequence larger than the CPU's caches the pass runs at about the speed of a
// plain read of the same memory; in cache it takes longer than such a read where `x` and `y` occur
// often (doc/performance.md in the source has the figures). It reads nothing outside
// `arr[0 .. n)` and allocates nothing.
MINDIST_API int64_t mindist_min_dist_one_pass(const int64_t* arr, size_t length, int64_t n,
                                              int64_t x, int64_t y) MINDIST_NOEXCEPT;

// The same two searches for sequences of each other element type, under the same contract word
// for word. A position holds `x` when its element equals `x` as a number: no conversion wraps, so
// -1 matches no element of a `uint8_t` sequence, 300 none of an `int8_t` one, and an element of
// `uint64_t` above `MINDIST_MAX_INT` matches no `x`; an `x` or `y` the element type cannot hold
// makes every result `MINDIST_MAX_INT` (a count past the end still stops the process as above,
// when some element equals the other value).
MINDIST_API int64_t mindist_min_dist_i8(const int8_t* arr, size_t length, int64_t n, int64_t x,
                                        int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_one_pass_i8(const int8_t* arr, size_t length, int64_t n,
                                                 int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_u8(const uint8_t* arr, size_t length, int64_t n, int64_t x,
                                        int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_one_pass_u8(const uint8_t* arr, size_t length, int64_t n,
                                                 int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_i16(const int16_t* arr, size_t length, int64_t n, int64_t x,
                                         int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_one_pass_i16(const int16_t* arr, size_t length, int64_t n,
                                                  int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_u16(const uint16_t* arr, size_t length, int64_t n, int64_t x,
                                         int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_one_pass_u16(const uint16_t* arr, size_t length, int64_t n,
                                                  int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_i32(const int32_t* arr, size_t length, int64_t n, int64_t x,
                                         int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_one_pass_i32(const int32_t* arr, size_t length, int64_t n,
                                                  int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_u32(const uint32_t* arr, size_t length, int64_t n, int64_t x,
                                         int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_one_pass_u32(const uint32_t* arr, size_t length, int64_t n,
                                                  int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_u64(const uint64_t* arr, size_t length, int64_t n, int64_t x,
                                         int64_t y) MINDIST_NOEXCEPT;
MINDIST_API int64_t mindist_min_dist_one_pass_u64(const uint64_t* arr, size_t length, int64_t n,
                                                  int64_t x, int64_t y) MINDIST_NOEXCEPT;

// The summary of a piece of a sequence for the values `x` and `y`: what the one-pass search needs
// to know of the piece to join it to the pieces beside it. Positions count from the piece's start
// and the summary carries the piece's length, so it does not depend on where the piece lies.
// `mindist_combine` joins the summaries of two adjacent pieces into the summary of both; the
// summaries of the pieces of a sequence, combined in order and grouped any way, have the
// `min_dist` that `mindist_min_dist_one_pass` gives for the whole sequence. A field that would be
// larger than `MINDIST_MAX_INT` is `MINDIST_MAX_INT` (see `mindist::Summary` in
// <mindist/search.hpp>, the same summary, for what that means for the answer).
struct mindist_summary {
  int64_t length;    // positions in the piece
  int64_t first_x;   // the first position holding x; MINDIST_MAX_INT when none does
  int64_t first_y;   // the first position holding y; MINDIST_MAX_INT when none does
  int64_t x_to_end;  // the length less the last position holding x; MINDIST_MAX_INT when none does
  int64_t y_to_end;  // the length less the last position holding y; MINDIST_MAX_INT when none does
  int64_t min_dist;  // the smallest distance between x and y in the piece; MINDIST_MAX_INT if none
};

// The summary of the empty piece, which `mindist_combine` leaves any summary unchanged with: the
// start of a sequence's summary (`struct mindist_summary whole = MINDIST_EMPTY_SUMMARY;`).
#define MINDIST_EMPTY_SUMMARY \
  { 0, MINDIST_MAX_INT, MINDIST_MAX_INT, MINDIST_MAX_INT, MINDIST_MAX_INT, MINDIST_MAX_INT }

// Returns the summary of the whole of `arr`, `length` elements, for `x` and `y`. `arr` may be null
// only when `length` is 0. The piece is only read, nothing outside it; nothing is allocated, and
// the call cannot fail. As with the searches, an `x` or `y` the element type cannot hold is in no
// position. One function for each element type, with the searches' suffixes.
MINDIST_API struct mindist_summary mindist_summarize(const int64_t* arr, size_t length, int64_t x,
                                                     int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_i8(const int8_t* arr, size_t length, int64_t x,
                                                        int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_u8(const uint8_t* arr, size_t length,
                                                        int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_i16(const int16_t* arr, size_t length,
                                                         int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_u16(const uint16_t* arr, size_t length,
                                                         int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_i32(const int32_t* arr, size_t length,
                                                         int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_u32(const uint32_t* arr, size_t length,
                                                         int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_u64(const uint64_t* arr, size_t length,
                                                         int64_t x, int64_t y) MINDIST_NOEXCEPT;

// Returns `mindist_combine(before, mindist_summarize(arr, length, x, y))`, with the suffixes of the
// element types likewise, where `before` is a summary made for the same `x` and `y`: the summary
// of a sequence so far followed by its next piece, the step of a stream of pieces. The pass over
// `arr` goes on from what `before` says, so that once the smallest distance so far is 1 the piece
// costs less than a summary of its own.
MINDIST_API struct mindist_summary mindist_summarize_after(struct mindist_summary before,
                                                           const int64_t* arr, size_t length,
                                                           int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_after_i8(struct mindist_summary before,
                                                              const int8_t* arr, size_t length,
                                                              int64_t x,
                                                              int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_after_u8(struct mindist_summary before,
                                                              const uint8_t* arr, size_t length,
                                                              int64_t x,
                                                              int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_after_i16(struct mindist_summary before,
                                                               const int16_t* arr, size_t length,
                                                               int64_t x,
                                                               int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_after_u16(struct mindist_summary before,
                                                               const uint16_t* arr, size_t length,
                                                               int64_t x,
                                                               int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_after_i32(struct mindist_summary before,
                                                               const int32_t* arr, size_t length,
                                                               int64_t x,
                                                               int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_after_u32(struct mindist_summary before,
                                                               const uint32_t* arr, size_t length,
                                                               int64_t x,
                                                               int64_t y) MINDIST_NOEXCEPT;
MINDIST_API struct mindist_summary mindist_summarize_after_u64(struct mindist_summary before,
                                                               const uint64_t* arr, size_t length,
                                                               int64_t x,
                                                               int64_t y) MINDIST_NOEXCEPT;

// Sets `*summary` to `mindist_summarize_after(*summary, arr, length, x, y)`, with the suffixes of
// the element types likewise: the same step of a stream, with the summary updated where it lies
// instead of passed in and returned, which a stream of short pieces spends less on. `summary` is
// not null.
MINDIST_API void mindist_append(struct mindist_summary* summary, const int64_t* arr, size_t length,
                                int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API void mindist_append_i8(struct mindist_summary* summary, const int8_t* arr,
                                   size_t length, int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API void mindist_append_u8(struct mindist_summary* summary, const uint8_t* arr,
                                   size_t length, int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API void mindist_append_i16(struct mindist_summary* summary, const int16_t* arr,
                                    size_t length, int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API void mindist_append_u16(struct mindist_summary* summary, const uint16_t* arr,
                                    size_t length, int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API void mindist_append_i32(struct mindist_summary* summary, const int32_t* arr,
                                    size_t length, int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API void mindist_append_u32(struct mindist_summary* summary, const uint32_t* arr,
                                    size_t length, int64_t x, int64_t y) MINDIST_NOEXCEPT;
MINDIST_API void mindist_append_u64(struct mindist_summary* summary, const uint64_t* arr,
                                    size_t length, int64_t x, int64_t y) MINDIST_NOEXCEPT;

// Returns the summary of a piece made of the piece summarised by `left` followed at once by the
// piece summarised by `right`, both summarised for the same `x` and `y`.
MINDIST_API struct mindist_summary mindist_combine(struct mindist_summary left,
                                                   struct mindist_summary right) MINDIST_NOEXCEPT;

// The searches for callers that cannot let the process stop, such as another language's runtime:
// the element type is named by a value, and a count past the end is reported instead of stopping.
//
// The element types, for `mindist_try_min_dist` and `mindist_try_min_dist_one_pass`.
enum mindist_element_type {
  MINDIST_INT8,
  MINDIST_UINT8,
  MINDIST_INT16,
  MINDIST_UINT16,
  MINDIST_INT32,
  MINDIST_UINT32,
  MINDIST_INT64,
  MINDIST_UINT64
};

// What `mindist_try_min_dist` and `mindist_try_min_dist_one_pass` return.
enum mindist_try_outcome {
  MINDIST_DONE = 0,                  // the search ran and `*result` holds its result
  MINDIST_INDEX_OUT_OF_RANGE = 1,    // the search would stop the process; nothing was read
  MINDIST_UNKNOWN_ELEMENT_TYPE = 2,  // `type` is none of the enumerators; nothing was read
};

// Runs `mindist_min_dist` (or `mindist_min_dist_one_pass`) of the element type `type` over `arr`,
// `length` elements of that type, and stores its result in `*result`: the same result for every
// argument for which that function returns. Where it would stop the process instead (a count past
// the end, in exactly the cases its contract states), nothing is written to standard error, the
// process goes on, the outcome is MINDIST_INDEX_OUT_OF_RANGE and `*result` is left as it was; the
// position the search needed is then `length`. The call itself cannot fail otherwise, and reads
// nothing outside `arr[0 .. n)`.
MINDIST_API int mindist_try_min_dist(enum mindist_element_type type, const void* arr, size_t length,
                                     int64_t n, int64_t x, int64_t y,
                                     int64_t* result) MINDIST_NOEXCEPT;
MINDIST_API int mindist_try_min_dist_one_pass(enum mindist_element_type type, const void* arr,
                                              size_t length, int64_t n, int64_t x, int64_t y,
                                              int64_t* result) MINDIST_NOEXCEPT;

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // MINDIST_SEARCH_H_
