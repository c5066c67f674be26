// CObject: the root of the framework's classes. Here it only gives every framework
// object a virtual destructor, so that a derived object can be deleted through any base.
#pragma once

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;
};
