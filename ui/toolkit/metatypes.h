#pragma once

namespace brevane::toolkit {

// Registers the toolkit's value types with the meta-type system under their qualified names,
// so that signals carrying them can be connected by signature and queued. Safe to call any
// number of times from any thread; only the first call registers.
void registerMetaTypes();

namespace detail {
// One instance per translation unit that includes this header: whichever unit is initialised
// first does the registration, so it has happened before any code of the toolkit runs.
struct MetaTypeRegistration {
    MetaTypeRegistration() { registerMetaTypes(); }
};
[[maybe_unused]] static const MetaTypeRegistration metaTypeRegistration;
} // namespace detail

} // namespace brevane::toolkit
