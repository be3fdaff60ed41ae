// The colour inputs of the block and level materials: faces coloured by the way they face, each
// blending toward its "_Low" colour downward. "_ColorUP" stands for the whole material.
#pragma once

namespace Quillon::Library {

inline constexpr const char* COLOR_UP = "_ColorUP";
inline constexpr const char* COLOR_UP_LOW = "_ColorUP_Low";
inline constexpr const char* COLOR_LEFT = "_ColorLeft";
inline constexpr const char* COLOR_LEFT_LOW = "_ColorLeft_Low";
inline constexpr const char* COLOR_RIGHT = "_ColorRight";
inline constexpr const char* COLOR_RIGHT_LOW = "_ColorRight_Low";

}  // namespace Quillon::Library
