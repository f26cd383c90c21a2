// The Python module mindist._mindist, on CPython's own API: the searches, the summaries and the
// stream over any buffer of 8- to 64-bit integers, searched where it lies, with the GIL released
// during each search and summary. The package mindist re-exports it.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <mindist/search.h>
#include <structmember.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mindist/parallel.hpp>
#include <mindist/search.hpp>
#include <new>
#include <optional>
#include <span>
#include <vector>

// CPython's interface is C: objects are cast between its structs and functions to its generic
// function types; its tables are C arrays, handed over as pointers and kept in globals that
// CPython writes to; it takes strings as char*.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-array-to-pointer-decay,cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-type-const-cast,cppcoreguidelines-avoid-non-const-global-variables,cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-member-init,cert-err58-cpp)

namespace {

using mindist::Integer;
using mindist::MaxInt;

// The types of the module, made when it is loaded.
PyTypeObject* summary_type = nullptr;
PyTypeObject* stream_type = nullptr;

// A Python int as the searches see it: an int64, a uint64 above the largest int64 (kept as its
// bits), or a number no element can equal.
struct Value {
  enum class Range : std::uint8_t { kInt64, kAboveInt64, kOutside };
  Range range = Range::kOutside;
  Integer bits = 0;
};

// Reads any object with __index__ as a Value; false with an exception set when it has none.
bool ToValue(PyObject* object, Value& value) {
  PyObject* number = PyNumber_Index(object);
  if (number == nullptr) return false;
  int overflow = 0;
  const long long bits = PyLong_AsLongLongAndOverflow(number, &overflow);
  if (overflow == 0) {
    value = {Value::Range::kInt64, bits};
  } else if (overflow > 0) {
    const unsigned long long high = PyLong_AsUnsignedLongLong(number);
    if (PyErr_Occurred() != nullptr) {
      PyErr_Clear();
      value = {Value::Range::kOutside, 0};
    } else {
      value = {Value::Range::kAboveInt64, static_cast<Integer>(high)};
    }
  } else {
    value = {Value::Range::kOutside, 0};
  }
  Py_DECREF(number);
  return bits != -1 || PyErr_Occurred() == nullptr;
}

// Reads a count: any object with __index__; one above the largest int64 counts as the largest,
// one below the smallest as the smallest, which the searches treat alike.
bool ToCount(PyObject* object, Integer& n) {
  PyObject* number = PyNumber_Index(object);
  if (number == nullptr) return false;
  int overflow = 0;
  n = PyLong_AsLongLongAndOverflow(number, &overflow);
  Py_DECREF(number);
  if (overflow != 0) n = overflow > 0 ? MaxInt : INT64_MIN;
  return n != -1 || PyErr_Occurred() == nullptr;
}

// A sequence to search: a buffer, held for the call, or a list's copy.
class Piece {
 public:
  Piece() = default;
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;
  Piece(Piece&&) = delete;
  Piece& operator=(Piece&&) = delete;
  ~Piece() {
    if (held_) PyBuffer_Release(&view_);
  }

  // Takes `object`; false with TypeError or ValueError set when it cannot be searched.
  bool Take(PyObject* object);

  [[nodiscard]] mindist_element_type type() const { return type_; }
  [[nodiscard]] const void* data() const { return data_; }
  [[nodiscard]] std::size_t length() const { return length_; }

 private:
  bool TakeBuffer(PyObject* object);
  bool TakeList(PyObject* object);

  Py_buffer view_{};
  bool held_ = false;
  std::vector<Integer> copy_;
  mindist_element_type type_ = MINDIST_INT64;
  const void* data_ = nullptr;
  std::size_t length_ = 0;
};

// The element type of a buffer format (struct module syntax) with items of `size` bytes, if it is
// one of native byte order.
std::optional<mindist_element_type> ElementType(const char* format, Py_ssize_t size) {
  if (format == nullptr) format = "B";
  // Native order: '@', '=', or the one of '<' (little-endian) and '>' or '!' (big-endian) that
  // this machine has; the order matters only for items of more than one byte.
  constexpr bool kLittle = std::endian::native == std::endian::little;
  const bool native_order = *format == '@' || *format == '=' ||
                            (*format == '<' && (kLittle || size == 1)) ||
                            ((*format == '>' || *format == '!') && (!kLittle || size == 1));
  if (native_order) ++format;
  if (format[0] == '\0' || format[1] != '\0') return std::nullopt;
  const bool is_signed = std::strchr("bhilqn", format[0]) != nullptr;
  if (!is_signed && std::strchr("BHILQN", format[0]) == nullptr) return std::nullopt;
  switch (size) {
    case 1:
      return is_signed ? MINDIST_INT8 : MINDIST_UINT8;
    case 2:
      return is_signed ? MINDIST_INT16 : MINDIST_UINT16;
    case 4:
      return is_signed ? MINDIST_INT32 : MINDIST_UINT32;
    case 8:
      return is_signed ? MINDIST_INT64 : MINDIST_UINT64;
    default:
      return std::nullopt;
  }
}

constexpr const char* kElementTypes = "int8, uint8, int16, uint16, int32, uint32, int64 or uint64";

// TypeError for a buffer whose elements are not integers: named by the object's dtype where it has
// one (numpy's arrays), else by the buffer's format.
bool RefuseElements(PyObject* object, const char* format) {
  PyObject* dtype = PyObject_GetAttrString(object, "dtype");
  if (dtype != nullptr) {
    PyErr_Format(PyExc_TypeError,
                 "mindist: cannot search elements of dtype %S; they must be one of %s", dtype,
                 kElementTypes);
    Py_DECREF(dtype);
  } else {
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError,
                 "mindist: cannot search elements of buffer format '%s'; they must be one of %s",
                 format == nullptr ? "B" : format, kElementTypes);
  }
  return false;
}

bool Piece::TakeBuffer(PyObject* object) {
  if (PyObject_GetBuffer(object, &view_, PyBUF_RECORDS_RO) != 0) {
    // numpy exports no buffer of some dtypes (datetime64, for one).
    if (PyObject_HasAttrString(object, "dtype") != 0) {
      PyErr_Clear();
      return RefuseElements(object, "?");
    }
    return false;
  }
  held_ = true;
  const std::optional<mindist_element_type> type = ElementType(view_.format, view_.itemsize);
  if (!type) return RefuseElements(object, view_.format);
  if (view_.ndim != 1) {
    PyErr_Format(PyExc_ValueError, "mindist: the sequence must be 1-D, not of %d dimensions",
                 view_.ndim);
    return false;
  }
  if (view_.shape[0] > 1 && view_.strides[0] != view_.itemsize) {
    PyErr_Format(PyExc_ValueError,
                 "mindist: the elements must be contiguous, not %zd bytes apart: pass "
                 "np.ascontiguousarray(arr)",
                 view_.strides[0]);
    return false;
  }
  type_ = *type;
  data_ = view_.buf;
  length_ = static_cast<std::size_t>(view_.shape[0]);
  return true;
}

// A list or tuple of ints, copied as int64 (or as uint64 where an element is above the largest
// int64 and none is negative).
bool Piece::TakeList(PyObject* object) {
  bool above = false;
  bool negative = false;
  // An element's __index__ may change the list, so its size is read again at each step and each
  // element is held while it is read.
  for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(object); ++i) {
    PyObject* item = PySequence_Fast_GET_ITEM(object, i);
    if (PyBool_Check(item) || PyIndex_Check(item) == 0) {
      PyErr_Format(PyExc_TypeError, "mindist: the list's elements must be ints, not %.50s",
                   Py_TYPE(item)->tp_name);
      return false;
    }
    Py_INCREF(item);
    Value value;
    const bool read = ToValue(item, value);
    Py_DECREF(item);
    if (!read) return false;
    if (value.range == Value::Range::kOutside) {
      PyErr_SetString(PyExc_OverflowError,
                      "mindist: a list's element is outside both int64 and uint64");
      return false;
    }
    above = above || value.range == Value::Range::kAboveInt64;
    negative = negative || (value.range == Value::Range::kInt64 && value.bits < 0);
    copy_.push_back(value.bits);
  }
  if (above && negative) {
    PyErr_SetString(PyExc_OverflowError,
                    "mindist: a list's elements are outside int64 and outside uint64");
    return false;
  }
  type_ = above ? MINDIST_UINT64 : MINDIST_INT64;
  data_ = copy_.data();
  length_ = copy_.size();
  return true;
}

bool Piece::Take(PyObject* object) {
  if (PyList_Check(object) || PyTuple_Check(object)) return TakeList(object);
  if (PyObject_CheckBuffer(object) == 0) {
    PyErr_Format(PyExc_TypeError,
                 "mindist: expected a 1-D buffer of integers (a numpy array, array.array, bytes) "
                 "or a list of ints, not %.50s",
                 Py_TYPE(object)->tp_name);
    return false;
  }
  return TakeBuffer(object);
}

// How a piece of `type` is searched for `value`: the type it is read as (uint64 as int64, so that
// values above the largest int64 are its bit patterns) and the value as that type's argument, or
// nothing when no element of the type can equal it.
mindist_element_type SearchedAs(mindist_element_type type) {
  return type == MINDIST_UINT64 ? MINDIST_INT64 : type;
}
std::optional<Integer> Argument(mindist_element_type type, const Value& value) {
  if (type == MINDIST_UINT64) {
    if (value.range == Value::Range::kAboveInt64 ||
        (value.range == Value::Range::kInt64 && value.bits >= 0)) {
      return value.bits;
    }
    return std::nullopt;
  }
  // The compiled interface itself matches nothing with a value outside a narrower type.
  if (value.range == Value::Range::kInt64) return value.bits;
  return std::nullopt;
}

// Calls `f` with the piece as a span of its element type (uint64 as int64).
template <class F>
decltype(auto) WithSpan(mindist_element_type type, const void* data, std::size_t length, F&& f) {
  switch (type) {
    case MINDIST_INT8:
      return f(std::span(static_cast<const std::int8_t*>(data), length));
    case MINDIST_UINT8:
      return f(std::span(static_cast<const std::uint8_t*>(data), length));
    case MINDIST_INT16:
      return f(std::span(static_cast<const std::int16_t*>(data), length));
    case MINDIST_UINT16:
      return f(std::span(static_cast<const std::uint16_t*>(data), length));
    case MINDIST_INT32:
      return f(std::span(static_cast<const std::int32_t*>(data), length));
    case MINDIST_UINT32:
      return f(std::span(static_cast<const std::uint32_t*>(data), length));
    case MINDIST_INT64:
    case MINDIST_UINT64:
      break;
  }
  return f(std::span(static_cast<const std::int64_t*>(data), length));
}

enum class Way : std::uint8_t { kPairs, kOnePass, kParallel };

// The search of `piece`'s first `n` positions; nullptr with IndexError set where the C++ search
// would stop the process.
PyObject* Search(const Piece& piece, Integer n, const Value& x, const Value& y, Way way) {
  const mindist_element_type type = SearchedAs(piece.type());
  const std::size_t length = piece.length();
  const std::optional<Integer> cx = Argument(piece.type(), x);
  const std::optional<Integer> cy = Argument(piece.type(), y);
  Integer result = MaxInt;
  int outcome = MINDIST_DONE;
  bool no_memory = false;
  Py_BEGIN_ALLOW_THREADS;
  const bool past_the_end = n > 0 && static_cast<std::size_t>(n) > length;
  if (!cx && !cy) {
    // Nothing holds either value; only a count past the end by more than one stops.
    if (past_the_end && static_cast<std::size_t>(n) - length > 1) {
      outcome = MINDIST_INDEX_OUT_OF_RANGE;
    }
  } else if (!cx || !cy) {
    // No pair exists, but a partner of the other value may be looked for past the end: the
    // search for that value alone stops exactly where the search for both does.
    if (past_the_end) {
      const Integer v = cx ? *cx : *cy;
      outcome = mindist_try_min_dist_one_pass(type, piece.data(), length, n, v, v, &result);
      result = MaxInt;
    }
  } else if (way == Way::kParallel && !past_the_end) {
    try {
      result = WithSpan(type, piece.data(), length, [&](auto arr) {
#if MINDIST_HAS_PARALLEL_SEARCH
        return mindist::minDistOnePass(std::execution::par, arr, n, *cx, *cy);
#else
        return mindist::minDistOnePass(arr, n, *cx, *cy);
#endif
      });
    } catch (const std::bad_alloc&) {
      no_memory = true;
    }
  } else {
    outcome = (way == Way::kPairs ? mindist_try_min_dist : mindist_try_min_dist_one_pass)(
        type, piece.data(), length, n, *cx, *cy, &result);
  }
  Py_END_ALLOW_THREADS;
  if (no_memory) return PyErr_NoMemory();
  if (outcome != MINDIST_DONE) {
    return PyErr_Format(PyExc_IndexError, "index out of range: position %zu, length %zu", length,
                        length);
  }
  return PyLong_FromLongLong(result);
}

// The summary of `piece` for `x` and `y`, continuing `before` (the empty summary for a piece of
// its own).
mindist_summary Summarize(const mindist_summary& before, const Piece& piece, const Value& x,
                          const Value& y) {
  const mindist_element_type type = SearchedAs(piece.type());
  const std::optional<Integer> cx = Argument(piece.type(), x);
  const std::optional<Integer> cy = Argument(piece.type(), y);
  mindist_summary result{};
  Py_BEGIN_ALLOW_THREADS;
  result = WithSpan(type, piece.data(), piece.length(), [&](auto arr) {
    using Searches = mindist::internal::CSearchesOf<decltype(arr)>;
    if (cx && cy) {
      return Searches::kSummarizeAfter(before, arr.data(), arr.size(), *cx, *cy);
    }
    // One value no element can hold: the other's positions, from a summary for it alone, and
    // no pair.
    mindist_summary own = MINDIST_EMPTY_SUMMARY;
    own.length = static_cast<Integer>(arr.size());
    if (cx || cy) {
      const Integer v = cx ? *cx : *cy;
      const mindist_summary alone = Searches::kSummarize(arr.data(), arr.size(), v, v);
      (cx ? own.first_x : own.first_y) = alone.first_x;
      (cx ? own.x_to_end : own.y_to_end) = alone.x_to_end;
    }
    return mindist_combine(before, own);
  });
  Py_END_ALLOW_THREADS;
  return result;
}

// Summary: six read-only int fields.
struct SummaryObject {
  PyObject_HEAD mindist_summary summary;
};

PyObject* NewSummary(const mindist_summary& s) {
  auto* object = PyObject_New(SummaryObject, summary_type);
  if (object != nullptr) object->summary = s;
  return reinterpret_cast<PyObject*>(object);
}

constexpr const char* kFieldNames[] = {"length",   "first_x",  "first_y", "x_to_end",
                                       "y_to_end", "min_dist", nullptr};

PyObject* SummaryNew(PyTypeObject* /*type*/, PyObject* args, PyObject* kwargs) {
  mindist_summary s = MINDIST_EMPTY_SUMMARY;
  if (PyArg_ParseTupleAndKeywords(args, kwargs, "|LLLLLL:Summary", const_cast<char**>(kFieldNames),
                                  &s.length, &s.first_x, &s.first_y, &s.x_to_end, &s.y_to_end,
                                  &s.min_dist) == 0) {
    return nullptr;
  }
  for (const Integer field : {s.length, s.first_x, s.first_y, s.x_to_end, s.y_to_end, s.min_dist}) {
    if (field < 0) {
      PyErr_SetString(PyExc_ValueError, "mindist: a summary's fields are 0 to MAX_INT");
      return nullptr;
    }
  }
  return NewSummary(s);
}

const mindist_summary& SummaryOf(PyObject* object) {
  return reinterpret_cast<SummaryObject*>(object)->summary;
}

PyObject* SummaryFields(PyObject* self) {
  const mindist_summary& s = SummaryOf(self);
  return Py_BuildValue("(LLLLLL)", s.length, s.first_x, s.first_y, s.x_to_end, s.y_to_end,
                       s.min_dist);
}

PyObject* SummaryRepr(PyObject* self) {
  const mindist_summary& s = SummaryOf(self);
  return PyUnicode_FromFormat(
      "Summary(length=%lld, first_x=%lld, first_y=%lld, x_to_end=%lld, y_to_end=%lld, "
      "min_dist=%lld)",
      static_cast<long long>(s.length), static_cast<long long>(s.first_x),
      static_cast<long long>(s.first_y), static_cast<long long>(s.x_to_end),
      static_cast<long long>(s.y_to_end), static_cast<long long>(s.min_dist));
}

PyObject* SummaryCompare(PyObject* self, PyObject* other, int op) {
  if (!PyObject_TypeCheck(other, summary_type) || (op != Py_EQ && op != Py_NE)) {
    Py_RETURN_NOTIMPLEMENTED;
  }
  const mindist_summary& a = SummaryOf(self);
  const mindist_summary& b = SummaryOf(other);
  const bool equal = a.length == b.length && a.first_x == b.first_x && a.first_y == b.first_y &&
                     a.x_to_end == b.x_to_end && a.y_to_end == b.y_to_end &&
                     a.min_dist == b.min_dist;
  return PyBool_FromLong(static_cast<long>(equal == (op == Py_EQ)));
}

Py_hash_t SummaryHash(PyObject* self) {
  PyObject* fields = SummaryFields(self);
  if (fields == nullptr) return -1;
  const Py_hash_t hash = PyObject_Hash(fields);
  Py_DECREF(fields);
  return hash;
}

// Pickled as the call that makes it again.
PyObject* SummaryReduce(PyObject* self, PyObject* /*unused*/) {
  PyObject* fields = SummaryFields(self);
  if (fields == nullptr) return nullptr;
  return Py_BuildValue("(ON)", reinterpret_cast<PyObject*>(summary_type), fields);
}

PyMemberDef kSummaryMembers[] = {
    {"length", T_LONGLONG, offsetof(SummaryObject, summary.length), READONLY,
     "positions in the piece"},
    {"first_x", T_LONGLONG, offsetof(SummaryObject, summary.first_x), READONLY,
     "the first position holding x; MAX_INT when none does"},
    {"first_y", T_LONGLONG, offsetof(SummaryObject, summary.first_y), READONLY,
     "the first position holding y; MAX_INT when none does"},
    {"x_to_end", T_LONGLONG, offsetof(SummaryObject, summary.x_to_end), READONLY,
     "length less the last position holding x; MAX_INT when none does"},
    {"y_to_end", T_LONGLONG, offsetof(SummaryObject, summary.y_to_end), READONLY,
     "length less the last position holding y; MAX_INT when none does"},
    {"min_dist", T_LONGLONG, offsetof(SummaryObject, summary.min_dist), READONLY,
     "the smallest distance between x and y in the piece; MAX_INT if none"},
    {nullptr, 0, 0, 0, nullptr},
};

PyMethodDef kSummaryMethods[] = {
    {"__reduce__", SummaryReduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

constexpr const char* kSummaryDoc =
    "Summary(length=0, first_x=MAX_INT, first_y=MAX_INT, x_to_end=MAX_INT, y_to_end=MAX_INT, "
    "min_dist=MAX_INT)\n--\n\n"
    "The summary of a piece of a sequence for two values x and y: what the one-pass search needs\n"
    "to know of the piece to join it to the pieces beside it. Positions count from the piece's\n"
    "start. combine() joins adjacent summaries; answer() of the summaries of all pieces, combined\n"
    "in order and grouped any way, is min_dist_one_pass() of the whole. Every field is 0 to\n"
    "MAX_INT; one that would be larger is MAX_INT. Summary() is the empty piece's, which combine\n"
    "leaves any summary unchanged with. Summaries compare equal field by field, hash, and pickle.";

PyType_Slot kSummarySlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(SummaryNew)},
    {Py_tp_repr, reinterpret_cast<void*>(SummaryRepr)},
    {Py_tp_richcompare, reinterpret_cast<void*>(SummaryCompare)},
    {Py_tp_hash, reinterpret_cast<void*>(SummaryHash)},
    {Py_tp_members, kSummaryMembers},
    {Py_tp_methods, kSummaryMethods},
    {Py_tp_doc, const_cast<char*>(kSummaryDoc)},
    {0, nullptr},
};

PyType_Spec kSummarySpec = {"mindist.Summary", static_cast<int>(sizeof(SummaryObject)), 0,
                            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE, kSummarySlots};

// Stream: its two values and the summary of what it has taken in.
struct StreamObject {
  PyObject_HEAD Value x;
  Value y;
  mindist_summary summary;
};

StreamObject* AsStream(PyObject* object) { return reinterpret_cast<StreamObject*>(object); }

PyObject* StreamNew(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
  PyObject* x = nullptr;
  PyObject* y = nullptr;
  constexpr const char* kNames[] = {"x", "y", nullptr};
  if (PyArg_ParseTupleAndKeywords(args, kwargs, "OO:Stream", const_cast<char**>(kNames), &x, &y) ==
      0) {
    return nullptr;
  }
  Value vx;
  Value vy;
  if (!ToValue(x, vx) || !ToValue(y, vy)) return nullptr;
  auto* self = AsStream(type->tp_alloc(type, 0));
  if (self == nullptr) return nullptr;
  self->x = vx;
  self->y = vy;
  self->summary = MINDIST_EMPTY_SUMMARY;
  return reinterpret_cast<PyObject*>(self);
}

PyObject* StreamAppend(PyObject* self, PyObject* object) {
  Piece piece;
  if (!piece.Take(object)) return nullptr;
  // Read before the GIL is released: another thread may append meanwhile (one at a time is the
  // rule, but a broken rule must not be a data race).
  StreamObject* stream = AsStream(self);
  const mindist_summary before = stream->summary;
  stream->summary = Summarize(before, piece, stream->x, stream->y);
  Py_RETURN_NONE;
}

PyObject* StreamAnswer(PyObject* self, PyObject* /*unused*/) {
  return PyLong_FromLongLong(AsStream(self)->summary.min_dist);
}

PyObject* StreamSummary(PyObject* self, void* /*closure*/) {
  return NewSummary(AsStream(self)->summary);
}

void StreamDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

PyMethodDef kStreamMethods[] = {
    {"append", StreamAppend, METH_O,
     "append($self, piece, /)\n--\n\n"
     "Takes in piece, the next piece of the sequence, of any length and element type; it is read\n"
     "only during the call, with the GIL released."},
    {"answer", StreamAnswer, METH_NOARGS,
     "answer($self, /)\n--\n\n"
     "min_dist_one_pass() over every piece taken in so far, joined in order; MAX_INT before the\n"
     "first."},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef kStreamGetSet[] = {
    {"summary", StreamSummary, nullptr, "the Summary of every piece taken in so far", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

constexpr const char* kStreamDoc =
    "Stream(x, y)\n--\n\n"
    "The one-pass search over a sequence that arrives in pieces: append() takes the pieces in\n"
    "order, and answer() gives at any moment min_dist_one_pass() over all of them joined. It\n"
    "holds its two values and one Summary, and keeps no piece. One thread at a time.";

PyType_Slot kStreamSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(StreamNew)},
    {Py_tp_dealloc, reinterpret_cast<void*>(StreamDealloc)},
    {Py_tp_methods, kStreamMethods},
    {Py_tp_getset, kStreamGetSet},
    {Py_tp_doc, const_cast<char*>(kStreamDoc)},
    {0, nullptr},
};

PyType_Spec kStreamSpec = {"mindist.Stream", static_cast<int>(sizeof(StreamObject)), 0,
                           Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE, kStreamSlots};

// The functions. Each checks its count of arguments itself (METH_FASTCALL).
bool Arguments(const char* name, Py_ssize_t nargs, Py_ssize_t want) {
  if (nargs == want) return true;
  PyErr_Format(PyExc_TypeError, "%s() takes %zd positional arguments but %zd were given", name,
               want, nargs);
  return false;
}

PyObject* SearchCall(const char* name, PyObject* const* args, Py_ssize_t nargs, Way way) {
  if (!Arguments(name, nargs, 4)) return nullptr;
  Piece piece;
  Integer n = 0;
  Value x;
  Value y;
  if (!piece.Take(args[0]) || !ToCount(args[1], n) || !ToValue(args[2], x) ||
      !ToValue(args[3], y)) {
    return nullptr;
  }
  return Search(piece, n, x, y, way);
}

PyObject* MinDist(PyObject* /*module*/, PyObject* const* args, Py_ssize_t nargs) {
  return SearchCall("min_dist", args, nargs, Way::kPairs);
}

PyObject* MinDistOnePass(PyObject* /*module*/, PyObject* const* args, Py_ssize_t nargs,
                         PyObject* kwnames) {
  Way way = Way::kOnePass;
  const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t k = 0; k < keywords; ++k) {
    PyObject* keyword = PyTuple_GET_ITEM(kwnames, k);
    if (PyUnicode_CompareWithASCIIString(keyword, "parallel") != 0) {
      PyErr_Format(PyExc_TypeError, "min_dist_one_pass() got an unexpected keyword argument '%U'",
                   keyword);
      return nullptr;
    }
    const int parallel = PyObject_IsTrue(args[nargs + k]);
    if (parallel < 0) return nullptr;
    if (parallel != 0) way = Way::kParallel;
  }
  return SearchCall("min_dist_one_pass", args, nargs, way);
}

PyObject* SummarizeCall(PyObject* /*module*/, PyObject* const* args, Py_ssize_t nargs) {
  if (!Arguments("summarize", nargs, 3)) return nullptr;
  Piece piece;
  Value x;
  Value y;
  if (!piece.Take(args[0]) || !ToValue(args[1], x) || !ToValue(args[2], y)) return nullptr;
  const mindist_summary empty = MINDIST_EMPTY_SUMMARY;
  return NewSummary(Summarize(empty, piece, x, y));
}

bool CheckSummary(const char* name, PyObject* object) {
  if (PyObject_TypeCheck(object, summary_type)) return true;
  PyErr_Format(PyExc_TypeError, "%s() takes Summary objects, not %.50s", name,
               Py_TYPE(object)->tp_name);
  return false;
}

PyObject* Combine(PyObject* /*module*/, PyObject* const* args, Py_ssize_t nargs) {
  if (!Arguments("combine", nargs, 2) || !CheckSummary("combine", args[0]) ||
      !CheckSummary("combine", args[1])) {
    return nullptr;
  }
  return NewSummary(mindist_combine(SummaryOf(args[0]), SummaryOf(args[1])));
}

PyObject* Answer(PyObject* /*module*/, PyObject* summary) {
  if (!CheckSummary("answer", summary)) return nullptr;
  return PyLong_FromLongLong(SummaryOf(summary).min_dist);
}

template <class F>
PyCFunction AsCFunction(F* f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

PyMethodDef kFunctions[] = {
    {"min_dist", AsCFunction(MinDist), METH_FASTCALL,
     "min_dist($module, arr, n, x, y, /)\n--\n\n"
     "Returns the smallest j - i over all positions i < j < n where one of arr[i], arr[j] equals\n"
     "x and the other equals y, in either order; MAX_INT when there is no such pair. It compares\n"
     "every pair of positions, so its cost grows with the square of n.\n\n"
     "arr is a 1-D contiguous buffer of int8, uint8, int16, uint16, int32, uint32, int64 or\n"
     "uint64 (a numpy array or a slice of one with step 1, array.array, memoryview, bytes),\n"
     "searched where it lies, or a list of ints, which is copied. Elements equal x as numbers:\n"
     "-1 matches no uint8 element, and an x or y no element can equal matches nothing. Other\n"
     "element types raise TypeError, strided views ValueError.\n\n"
     "Only the first n positions are examined; n <= 1 examines nothing and gives MAX_INT. With\n"
     "x == y the result is the smallest gap between two positions holding it; it is never 0.\n"
     "n must not exceed len(arr): where the search would then need the position len(arr) it\n"
     "raises IndexError('index out of range: ...'), that is, for n > len(arr) + 1, and for\n"
     "n == len(arr) + 1 when some element equals x or y; otherwise it gives MAX_INT.\n\n"
     "The GIL is released during the search."},
    {"min_dist_one_pass", AsCFunction(MinDistOnePass), METH_FASTCALL | METH_KEYWORDS,
     "min_dist_one_pass($module, arr, n, x, y, /, *, parallel=False)\n--\n\n"
     "Returns exactly what min_dist(arr, n, x, y) returns, for every argument, and raises\n"
     "IndexError in exactly the cases it does; only the cost differs: one pass over the first n\n"
     "positions, at about the speed of reading the memory once.\n\n"
     "With parallel=True the pass runs on every core where this build has the parallel search\n"
     "(from 4 MiB of elements; below that, and where the build has none, on this thread).\n"
     "The GIL is released during the search."},
    {"summarize", AsCFunction(SummarizeCall), METH_FASTCALL,
     "summarize($module, piece, x, y, /)\n--\n\n"
     "Returns the Summary of all of piece for x and y, at the cost of min_dist_one_pass over\n"
     "it; piece is taken as min_dist takes arr. The GIL is released during the pass."},
    {"combine", AsCFunction(Combine), METH_FASTCALL,
     "combine($module, left, right, /)\n--\n\n"
     "Returns the Summary of the piece left summarises followed at once by the piece right\n"
     "summarises, both made for the same x and y. combine(combine(a, b), c) ==\n"
     "combine(a, combine(b, c)), and Summary() leaves any summary unchanged; the order of the\n"
     "two matters."},
    {"answer", Answer, METH_O,
     "answer($module, summary, /)\n--\n\n"
     "Returns the result of the sequence summary summarises: min_dist_one_pass of it with its\n"
     "whole length as the count."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef kModule = {
    PyModuleDef_HEAD_INIT,
    "mindist._mindist",
    "The compiled searches of the package mindist.",
    -1,
    kFunctions,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

// The name CPython looks for in the module _mindist.
PyMODINIT_FUNC
PyInit__mindist() {  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
  PyObject* module = PyModule_Create(&kModule);
  if (module == nullptr) return nullptr;
  summary_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&kSummarySpec));
  stream_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&kStreamSpec));
  if (summary_type == nullptr || stream_type == nullptr ||
      PyModule_AddObjectRef(module, "Summary", reinterpret_cast<PyObject*>(summary_type)) < 0 ||
      PyModule_AddObjectRef(module, "Stream", reinterpret_cast<PyObject*>(stream_type)) < 0 ||
      PyModule_AddIntConstant(module, "MAX_INT", MaxInt) < 0 ||
      PyModule_AddStringConstant(module, "__version__", MINDIST_VERSION) < 0) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}

// NOLINTEND(cppcoreguidelines-pro-bounds-array-to-pointer-decay,cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-type-const-cast,cppcoreguidelines-avoid-non-const-global-variables,cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-member-init,cert-err58-cpp)
