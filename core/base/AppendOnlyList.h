#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace veltrano {

// A list value that only grows at its end, for the recorder's samples and laps.
//
// Copies share their elements: copying costs two pointers whatever the length,
// and appending to a copy costs the same as appending to the original. The
// elements live in fixed-size chunks that never move, listed in a directory of
// fixed capacity. Every slot of a shared directory is written exactly once: a
// list appends in place when it is the longest list on that directory (it wins
// the claim of the next slot), otherwise it takes its own directory, sharing the
// full chunks and copying at most one partial chunk. A full directory is
// replaced by one of twice the capacity. Copies may be read on any thread.
template <typename T, std::size_t ChunkSize = 1024>
class AppendOnlyList {
    struct Chunk {
        std::array<T, ChunkSize> items{};
    };
    struct Directory {
        explicit Directory(std::size_t capacity) : chunks(capacity) {}
        std::vector<std::shared_ptr<Chunk>> chunks; // never resized
        std::atomic<std::size_t> claimed{0};        // slots handed out
    };

public:
    using value_type = T;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const AppendOnlyList* list, std::size_t index) : m_list(list), m_index(index) {}
        reference operator*() const { return (*m_list)[m_index]; }
        pointer operator->() const { return &(*m_list)[m_index]; }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        const AppendOnlyList* m_list = nullptr;
        std::size_t m_index = 0;
    };
    using iterator = const_iterator;

    AppendOnlyList() = default;
    AppendOnlyList(std::initializer_list<T> items)
    {
        for (const T& item : items)
            push_back(item);
    }
    template <typename Range>
    static AppendOnlyList from(const Range& items)
    {
        AppendOnlyList list;
        for (const auto& item : items)
            list.push_back(item);
        return list;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T& operator[](std::size_t index) const { return m_directory->chunks[index / ChunkSize]->items[index % ChunkSize]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[m_size - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

    void push_back(T item)
    {
        const std::size_t index = m_size;
        if (!claimInPlace(index))
            takeOwnDirectory(index);
        auto& chunk = m_directory->chunks[index / ChunkSize];
        if (!chunk)
            chunk = std::make_shared<Chunk>();
        chunk->items[index % ChunkSize] = std::move(item);
        m_size = index + 1;
    }

    bool operator==(const AppendOnlyList& other) const
    {
        if (m_size != other.m_size)
            return false;
        if (m_directory == other.m_directory)
            return true;
        for (std::size_t i = 0; i < m_size; ++i)
            if (!((*this)[i] == other[i]))
                return false;
        return true;
    }

private:
    // Takes slot `index` of the shared directory when nobody has taken it yet
    // and the directory has room for it.
    bool claimInPlace(std::size_t index)
    {
        if (!m_directory || index >= m_directory->chunks.size() * ChunkSize)
            return false;
        std::size_t expected = index;
        return m_directory->claimed.compare_exchange_strong(expected, index + 1, std::memory_order_acq_rel);
    }

    // A directory of this list's own with room for slot `index`, already claimed.
    void takeOwnDirectory(std::size_t index)
    {
        const std::size_t fullChunks = index / ChunkSize;
        const std::size_t needed = fullChunks + 1;
        std::size_t capacity = m_directory ? m_directory->chunks.size() : 1;
        while (capacity < needed)
            capacity *= 2;
        auto directory = std::make_shared<Directory>(capacity);
        for (std::size_t i = 0; i < fullChunks; ++i)
            directory->chunks[i] = m_directory->chunks[i];
        if (const std::size_t partial = index % ChunkSize; partial > 0) {
            auto copy = std::make_shared<Chunk>();
            const Chunk& shared = *m_directory->chunks[fullChunks];
            for (std::size_t i = 0; i < partial; ++i)
                copy->items[i] = shared.items[i];
            directory->chunks[fullChunks] = std::move(copy);
        }
        directory->claimed.store(index + 1, std::memory_order_relaxed);
        m_directory = std::move(directory);
    }

    std::shared_ptr<Directory> m_directory;
    std::size_t m_size = 0;
};

} // namespace veltrano
