// SwapChain<T>: a double-buffered list; producers push into the back list, readers see the front.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace DavodoVorovo::Container {

// Invariant: the front list is what the last Swap made visible; everything pushed since then is in
// the back list. Swap never copies elements: the two lists trade storage.
template <class T>
class SwapChain {
public:
    SwapChain() = default;

    std::vector<T>& GetData() { return m_FrontBuffer; }
    const std::vector<T>& GetData() const { return m_FrontBuffer; }
    // The list that collects new elements (read-only view, for inspection).
    const std::vector<T>& GetBackData() const { return m_BackBuffer; }

    bool Contins(const T& element) const {
        return std::find(m_FrontBuffer.begin(), m_FrontBuffer.end(), element) != m_FrontBuffer.end();
    }
    bool Contins_Back(const T& element) const {
        return std::find(m_BackBuffer.begin(), m_BackBuffer.end(), element) != m_BackBuffer.end();
    }

    void PushData(T element) { m_BackBuffer.push_back(std::move(element)); }

    // Empties the front, then the back becomes the front and the emptied old front the new back.
    void Swap() {
        m_FrontBuffer.clear();
        std::swap(m_FrontBuffer, m_BackBuffer);
    }

    void ForceClear() {
        m_FrontBuffer.clear();
        m_BackBuffer.clear();
    }

private:
    std::vector<T> m_FrontBuffer;
    std::vector<T> m_BackBuffer;
};

}  // namespace DavodoVorovo::Container
