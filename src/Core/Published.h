#pragma once

// Published fields of observable objects.
//
// VQ_PUBLISHED(Type, name, setName, initial) declares, inside a QObject class:
//   - Q_PROPERTY(Type name READ name WRITE setName NOTIFY nameChanged)
//   - `const Type& name() const`
//   - `void setName(const Type&)`, which stores the value and then emits
//     `nameChanged()`; there is no equality test, so writing an unchanged
//     value notifies again, as observers of these stores expect
//   - the member `m_name`, initialised to `initial`.
// It leaves the class in its `public:` section.
//
// VQ_PUBLISHED_CUSTOM declares the same but leaves `setName` to be defined in
// the .cpp file, for fields whose writes have side effects.
//
// A type with a comma in it needs an alias first (using Counts = QHash<QString, int>;).

#define VQ_PUBLISHED_MEMBERS(Type, name, setName, ...)                                   \
    Q_PROPERTY(Type name READ name WRITE setName NOTIFY name##Changed)                   \
public:                                                                                  \
    const Type& name() const { return m_##name; }                                         \
    Q_SIGNAL void name##Changed();                                                        \
                                                                                         \
private:                                                                                 \
    Type m_##name{__VA_ARGS__};                                                           \
                                                                                         \
public:

#define VQ_PUBLISHED(Type, name, setName, ...)                                           \
    VQ_PUBLISHED_MEMBERS(Type, name, setName, __VA_ARGS__)                               \
    void setName(const Type& value) {                                                     \
        m_##name = value;                                                                 \
        Q_EMIT name##Changed();                                                           \
    }

#define VQ_PUBLISHED_CUSTOM(Type, name, setName, ...)                                    \
    VQ_PUBLISHED_MEMBERS(Type, name, setName, __VA_ARGS__)                               \
    void setName(const Type& value);
