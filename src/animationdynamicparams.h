#pragma once
// Running state of the procedural animations (being completed).
namespace pelk {
struct AnimationDynamicParams {
    int brightness = 64;
};
} // namespace pelk
