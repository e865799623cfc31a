#pragma once
// The float nearest pi, which the tests' angles are worked out with.

const float kPi = 3.1415927f;
