// The one-pass search over a sequence spread over the ranks of an MPI communicator: each rank
// summarises its own piece, and one reduction over the summaries gives every rank the whole's.
#ifndef MINDIST_MPI_HPP_
#define MINDIST_MPI_HPP_

#include <mpi.h>

#include <cstring>
#include <mindist/search.hpp>
#include <type_traits>

namespace mindist::mpi {

namespace internal {

// What each rank contributes to the reduction: its piece's summary and the values it was made
// for. `agree` is 1 while every contribution combined so far was made for the same `x` and `y`.
struct Part {
  Summary summary;
  Integer x = 0;
  Integer y = 0;
  Integer agree = 1;
};
static_assert(std::is_trivially_copyable_v<Part> && sizeof(Part) == 9 * sizeof(Integer));

// The parts of two adjacent runs of ranks joined: the summaries combined in rank order, the
// values of the first, and whether all of them agree.
[[nodiscard]] constexpr Part Join(const Part& left, const Part& right) noexcept {
  const bool same = left.x == right.x && left.y == right.y;
  return {combine(left.summary, right.summary), left.x, left.y,
          left.agree != 0 && right.agree != 0 && same ? 1 : 0};
}

// The reduction's operation: MPI hands it the parts of lower ranks in `in` and those of higher
// ranks in `inout`, where the joined parts go. Its buffers may be MPI's own bytes, so they are
// copied rather than cast.
// NOLINTNEXTLINE(readability-non-const-parameter): the signature MPI_Op_create takes.
inline void JoinParts(void* in, void* inout, int* count, MPI_Datatype* /*type*/) {
  const std::size_t size = static_cast<std::size_t>(*count) * sizeof(Part);
  const std::span<const std::byte> lefts(static_cast<const std::byte*>(in), size);
  const std::span<std::byte> rights(static_cast<std::byte*>(inout), size);
  for (std::size_t at = 0; at < size; at += sizeof(Part)) {
    Part left;
    Part right;
    std::memcpy(&left, lefts.subspan(at).data(), sizeof(Part));
    std::memcpy(&right, rights.subspan(at).data(), sizeof(Part));
    const Part joined = Join(left, right);
    std::memcpy(rights.subspan(at).data(), &joined, sizeof(Part));
  }
}

// The MPI objects every call uses, made on the first call and freed by MPI_Finalize: the
// datatype of a Part, the operation, and the error code of ranks that passed different values.
// `error` is MPI_SUCCESS, or the code of the call that failed to make them.
struct Objects {
  MPI_Datatype part = MPI_DATATYPE_NULL;
  MPI_Op join = MPI_OP_NULL;
  int values_differ = MPI_ERR_OTHER;
  int error = MPI_SUCCESS;
};

// Frees `objects` (an Objects) when MPI_Finalize deletes the attributes of MPI_COMM_SELF.
inline int FreeObjects(MPI_Comm /*comm*/, int keyval, void* objects, void* /*extra*/) {
  auto* const o = static_cast<Objects*>(objects);
  if (o->part != MPI_DATATYPE_NULL) MPI_Type_free(&o->part);
  if (o->join != MPI_OP_NULL) MPI_Op_free(&o->join);
  MPI_Comm_free_keyval(&keyval);
  return MPI_SUCCESS;
}

// Makes the objects into `o`, stopping at the first call that fails, whose code `o.error` then
// holds; returns `o.error`.
inline int MakeObjects(Objects& o) {
  int keyval = MPI_KEYVAL_INVALID;
  int error_class = 0;
  int e =
      MPI_Type_contiguous(static_cast<int>(sizeof(Part) / sizeof(Integer)), MPI_INT64_T, &o.part);
  if (e == MPI_SUCCESS) e = MPI_Type_commit(&o.part);
  // Not commutative: the summaries are combined in rank order.
  if (e == MPI_SUCCESS) e = MPI_Op_create(&JoinParts, 0, &o.join);
  if (e == MPI_SUCCESS) e = MPI_Add_error_class(&error_class);
  if (e == MPI_SUCCESS) e = MPI_Add_error_code(error_class, &o.values_differ);
  if (e == MPI_SUCCESS) {
    e = MPI_Add_error_string(o.values_differ,
                             "mindist::mpi: the ranks passed different values x and y");
  }
  if (e == MPI_SUCCESS)
    e = MPI_Comm_create_keyval(MPI_COMM_NULL_COPY_FN, &FreeObjects, &keyval, nullptr);
  if (e == MPI_SUCCESS) e = MPI_Comm_set_attr(MPI_COMM_SELF, keyval, &o);
  o.error = e;
  return e;
}

// The objects, made once per process, on the first call from any thread.
[[nodiscard]] inline const Objects& SharedObjects() {
  static Objects objects;
  static const int made = MakeObjects(objects);
  static_cast<void>(made);
  return objects;
}

// Reports `code` through the handler of `comm` and, where that returns, gives it to the caller.
inline void Fail(MPI_Comm comm, int code, int* error) {
  MPI_Comm_call_errhandler(comm, code);
  if (error != nullptr) *error = code;
}

}  // namespace internal

// Returns the summary of the whole sequence, on every rank of `comm`: the pieces the ranks'
// `local` summaries summarise, joined in rank order, as `mindist::combine` folds them. Collective
// over `comm`: every rank calls it once, with the summary of its own piece for `x` and `y` (made by
// `mindist::summarize`, or by a `Stream` that took the piece block by block), the empty Summary
// for an empty piece. Fields saturate at MaxInt as `mindist::combine`'s do.
//
// One MPI_Allreduce of one 72-byte message per rank combines them, with an operation that is not
// commutative, so that MPI keeps the rank order; no element crosses between ranks, and this
// header allocates nothing (MPI may, for its reduction). Its datatype and operation are made on
// the first call in the process and freed by MPI_Finalize. As for any MPI call, MPI must be
// initialised and not yet finalised; threads may call at once only under MPI_THREAD_MULTIPLE, on
// different communicators.
//
// Every rank must pass the same `x` and `y`, in the same order. The reduction carries each rank's
// values with its summary and checks that they agree, at no extra message: where they do not,
// every rank reports the error "the ranks passed different values x and y" (an error class of its
// own) as MPI errors are reported, below. A rank that does not call it at all, or calls another
// collective meanwhile, hangs or fails as with any MPI collective.
//
// Errors are MPI's: a failed MPI call, or the values' disagreement, calls the error handler of
// `comm`. With the default handler, MPI_ERRORS_ARE_FATAL, the job stops. Where the handler returns
// (MPI_ERRORS_RETURN, say), the result is the empty Summary and `*error`, when `error` is given,
// is the error code; after a call without error, `*error` is MPI_SUCCESS.
[[nodiscard]] inline Summary combine(MPI_Comm comm, const Summary& local, Integer x, Integer y,
                                     int* error = nullptr) {
  if (error != nullptr) *error = MPI_SUCCESS;
  const internal::Objects& objects = internal::SharedObjects();
  if (objects.error != MPI_SUCCESS) {
    internal::Fail(comm, objects.error, error);
    return {};
  }
  const internal::Part mine{local, x, y, 1};
  internal::Part whole;
  const int e = MPI_Allreduce(&mine, &whole, 1, objects.part, objects.join, comm);
  // MPI has called the handler of `comm` for a failed reduction already.
  if (e != MPI_SUCCESS) {
    if (error != nullptr) *error = e;
    return {};
  }
  if (whole.agree == 0) {
    internal::Fail(comm, objects.values_differ, error);
    return {};
  }
  return whole.summary;
}

// Returns the summary of the whole sequence for `x` and `y`, on every rank of `comm`: the pieces
// that the ranks pass as `local`, joined in rank order. Collective over `comm`: every rank calls it
// once with its own piece, which may be of any length, 0 included, and of any Element type (the
// ranks' types may differ). This is `combine(comm, mindist::summarize(local, x, y), x, y, error)`,
// with everything said there: each rank reads its own piece once, at the cost of
// `minDistOnePass` over it, and then the ranks exchange one summary each. `answer` of the result
// is `minDistOnePass(whole, whole.size(), x, y)`.
template <ElementSequence R>
[[nodiscard]] inline Summary summarize(MPI_Comm comm, const R& local, Integer x, Integer y,
                                       int* error = nullptr) {
  return mpi::combine(comm, mindist::summarize(local, x, y), x, y, error);
}

// Returns `minDistOnePass(whole, whole.size(), x, y)` on every rank of `comm`, for the whole
// sequence the ranks' pieces `local` make in rank order: `answer(summarize(comm, local, x, y))`,
// with everything said there. Where an error's handler returns, the result is MaxInt.
template <ElementSequence R>
[[nodiscard]] inline Integer minDistOnePass(MPI_Comm comm, const R& local, Integer x, Integer y,
                                            int* error = nullptr) {
  return answer(mpi::summarize(comm, local, x, y, error));
}

}  // namespace mindist::mpi

#endif  // MINDIST_MPI_HPP_
