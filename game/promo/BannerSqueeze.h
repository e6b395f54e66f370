#pragma once
// How far a screen is squeezed to free the band the banner covers along the top of
// the window. Shared by the screens, which apply it, and the bridge, which only logs it
// when the banner height arrives.

/// The vertical scale leaving `adData` device pixels free at the top: 1 − adData / H,
/// H being the window height in pixels (`heightOut` receives it). A banner height that
/// does not fit the window (negative, or the whole height or more) leaves the screen
/// as it is (1), as does a window without height.
float bannerSqueezeFactor(int adData, int* heightOut = nullptr);

/// bannerSqueezeFactor with the log lines the Android developers look for.
float logBannerSqueeze(int adData);
