#pragma once

#include "core/http/errors.h"

#include <boost/system/error_code.hpp>

#include <string>
#include <utility>
#include <variant>

namespace brevane::http {

// Why a request (or what was made of its answer) failed.
struct Failure {
    boost::system::error_code error;
    std::string host = {}; // the host the failing step talked to (after redirects)
    // The final answer's header was accepted and its body then failed (cut short, over
    // its cap, timed out), or what the body held was refused: the site answered, wrongly.
    bool answered = false;

    std::string reason() const { return failureReason(error, host); }
    FailureKind kind() const { return failureKind(error); }
};

// A value or the failure that kept it from coming, as std::expected (not in C++20) has it.
// Every request answers with one: a page, a get, an open, a feed.
template <class T> class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}
    Result(ClientError error) : Result(Failure{make_error_code(error)}) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }

    T value_or(T fallback) const { return *this ? **this : fallback; }

    // No error on success.
    boost::system::error_code error() const { return *this ? boost::system::error_code() : failure().error; }
    const Failure& failure() const { return std::get<1>(state_); }
    std::string reason() const { return *this ? std::string() : failure().reason(); }
    FailureKind kind() const { return *this ? FailureKind::None : failure().kind(); }

private:
    std::variant<T, Failure> state_;
};

// A whole answer to a request: its header block (status line and fields as received,
// ending with an empty line) and its body.
template <class Body> struct Answer {
    std::string headers;
    Body body;
    std::string peer = {}; // the address the answer came from (a proxy's, through one)
};
using Page = Answer<std::string>;

} // namespace brevane::http
