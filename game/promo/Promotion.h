#pragma once
// The promotion downloader: fetches the exit feed and the promotion feed with their
// pictures and caches them in the settings store for the panels. One per process,
// made on first use. Until the feeds are in, asking for the links sends nothing and
// the caches keep the "NULL" the splash writes.
class Promotion {
public:
    static Promotion& instance();

    /// Asks the maker's server for both feeds.
    void callForLinks();

private:
    Promotion() = default;
};
