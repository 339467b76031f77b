#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace ebf {

/// Objects that cost much to make (a compressor with its tables), kept for
/// reuse by whichever thread needs one next. Threads lease them instead of
/// keeping one each in thread-local storage, whose destructors the system
/// may have no room to register in a thread it barely managed to start.
template <class T> class ObjectPool {
public:
    /// One object, the lessee's alone until the lease ends and returns it.
    class Lease {
    public:
        Lease(ObjectPool &pool, std::unique_ptr<T> object) : m_pool(&pool), m_object(std::move(object)) {}
        Lease(Lease &&other) noexcept = default;
        Lease &operator=(Lease &&) = delete;
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        ~Lease()
        {
            if (m_object)
                m_pool->giveBack(std::move(m_object));
        }
        T &operator*() const { return *m_object; }
        T *operator->() const { return m_object.get(); }

    private:
        ObjectPool *m_pool;
        std::unique_ptr<T> m_object;
    };

    /// A kept object, or a new one when every one is leased. May throw
    /// std::bad_alloc as `new` does.
    Lease take()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                std::unique_ptr<T> object = std::move(m_free.back());
                m_free.pop_back();
                return Lease(*this, std::move(object));
            }
        }
        return Lease(*this, std::make_unique<T>());
    }

private:
    /// Runs in a destructor: with no memory left to keep it, the object goes.
    void giveBack(std::unique_ptr<T> object) noexcept
    {
        try {
            std::lock_guard lock(m_mutex);
            m_free.push_back(std::move(object));
        } catch (...) {
        }
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<T>> m_free;
};

} // namespace ebf
