#pragma once

// Window and document geometry comes in twips (1/1440 inch); 15 twips make
// one logical pixel, and Qt maps logical pixels to the screen's density.
constexpr int kTwipsPerPixel = 15;

constexpr double twipsToPixels(double twips) { return twips / kTwipsPerPixel; }
constexpr int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }
