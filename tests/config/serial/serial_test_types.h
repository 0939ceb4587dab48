// Types shared by the codec tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/fbytes.h"
#include "core/type_of.h"

namespace serial_test {

// The values have a gap: Red is 0, Green is 2 and Blue follows as 3, so a position in the list is
// not the numeric value.
enum class Tint { Red, Green = 2, Blue };
QN_ENUM(Tint, Red, Green, Blue)

struct Pair {
    int32_t a = 0;
    std::string s;
};
QN_STRUCT(Pair, QN_FIELD(a), QN_FIELD(s))

class Shape {
public:
    virtual ~Shape() = default;
    virtual double Area() const = 0;
    int32_t id = 0;
};
// The void argument stands for no base class. Shape is abstract, so only a derived class such as
// Circle can be instantiated.
QN_TYPE(Shape, void, QN_FIELD(id))

class Circle : public Shape {
public:
    // Uses 3.0 as the factor, which keeps results exact for small radii: r = 2 gives 12.
    double Area() const override { return 3.0 * r * r; }
    double r = 0;
};
// Lists only r; id belongs to the description of Shape, named here as the base.
QN_TYPE(Circle, Shape, QN_FIELD(r))

class Node {
public:
    std::string name;
    std::shared_ptr<Node> child;
    std::vector<int32_t> values;
    core::List<std::string> tags;
    std::map<int32_t, std::string> names;
    // The static type is abstract, so the concrete class has to come from the object held.
    std::shared_ptr<Shape> shape;
    core::Value any;
    Tint tint = Tint::Red;
    float f = 0;
    double d = 0;
    bool flag = false;
    uint8_t b = 0;
    int16_t sh = 0;
    uint16_t us = 0;
    uint32_t ui = 0;
    int64_t l = 0;
    std::vector<uint8_t> raw;
    std::vector<Pair> pairs;
    // Can tell a missing text from an empty one, which name cannot.
    core::NullableString note;
    std::shared_ptr<FrameWork::FBytes> blob;
};
QN_TYPE(Node, void, QN_FIELD(name), QN_FIELD(child), QN_FIELD(values), QN_FIELD(tags), QN_FIELD(names),
        QN_FIELD(shape), QN_FIELD(any), QN_FIELD(tint), QN_FIELD(f), QN_FIELD(d), QN_FIELD(flag), QN_FIELD(b),
        QN_FIELD(sh), QN_FIELD(us), QN_FIELD(ui), QN_FIELD(l), QN_FIELD(raw), QN_FIELD(pairs), QN_FIELD(note),
        QN_FIELD(blob))

class Holder {
public:
    core::Value v;
    // Unsigned, so it can hold values above the int64_t maximum.
    uint64_t big = 0;
};
QN_TYPE(Holder, void, QN_FIELD(v), QN_FIELD(big))

class Three {
public:
    int32_t a = 0, b = 0, c = 0;
};
QN_TYPE(Three, void, QN_FIELD(a), QN_FIELD(b), QN_FIELD(c))

// Described (TypeOf can see it) but not registered for the codecs.
class Undeclared {
public:
    int32_t x = 0;
};

}  // namespace serial_test
