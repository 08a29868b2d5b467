// Plain colour records of the settings layer: floats 0 … 1, no Qt, no GUI library.
#pragma once

// Red, green and blue, each 0 … 1.
struct ColorRgb
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    friend bool operator==(const ColorRgb&, const ColorRgb&) = default;
};

// Red, green, blue and alpha, each 0 … 1; opaque black by default.
struct ColorRgba
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    friend bool operator==(const ColorRgba&, const ColorRgba&) = default;
};

// A colour given as bytes (0 … 255 per channel) divided by 255, alpha 1.
constexpr ColorRgba colorFromBytes(unsigned r, unsigned g, unsigned b)
{
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}
