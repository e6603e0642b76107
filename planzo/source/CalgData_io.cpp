/*
 * Stores data items as XML and reads them back. Writing builds one element named after the item's
 * type, with a data_type attribute and children that depend on the type, and hangs it under a root
 * named alg_data. Reading checks the root's name, takes the children that carry data_type and
 * rebuilds each item from its type name and element type. Dispatch on the element type goes
 * through withElementType, which maps a data-type code to a C++ type and hands a tag to a generic
 * lambda. All reads of one document draw on one shared budget of numbers, so counts written in the
 * document cannot together make the reader allocate more than xmlMaxNumbers numbers.
 */
#include "CalgData_io.h"

#include "CalgData2dObject.h"
#include "CalgDataMatrix.h"
#include "CalgDataPrimitive.h"
#include "CalgDataVec2dObject.h"
#include "CalgDataVecMatrices.h"
#include "CalgDataVecVectors.h"
#include "CalgDataVector.h"
#include "CalgThrow.h"
#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "CxmlValReader.h"
#include "CxmlValWriter.h"
#include "algKeyFunction.h"
#include "algXmlFile.h"
#include "platform/PfileStream.h"
#include "xmlValText.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace alg {

namespace {

// This is the name readRoot requires of the root; a root with any other name throws
// ERR_IO_ROOT_NODE.
const char* const kRoot = "alg_data";

// This is an empty carrier of a type, so a generic lambda can take the element type as an argument
// and recover it with decltype(tag)::type.
template <class T> struct Ttag
{
    using type = T;
};

/// Calls `f(Ttag<T>())` with the element type T of `dataType`; false for a code without one.
template <class F> bool withElementType(CalgData::enDataType dataType, F&& f)
{
    // Only these eight codes call f; any other code leaves f uncalled and returns false, which
    // both writeContent and read_xml treat as an unsupported pair.
    switch (dataType) {
    case CalgData::DATATYPE_INT:
        f(Ttag<int>());
        return true;
    case CalgData::DATATYPE_VEC2_INT:
        f(Ttag<Cvector2<int>>());
        return true;
    case CalgData::DATATYPE_VEC3_INT:
        f(Ttag<Cvector3<int>>());
        return true;
    case CalgData::DATATYPE_VEC4_INT:
        f(Ttag<Cvector4<int>>());
        return true;
    case CalgData::DATATYPE_DOUBLE:
        f(Ttag<double>());
        return true;
    case CalgData::DATATYPE_VEC2_DOUBLE:
        f(Ttag<Cvector2<double>>());
        return true;
    case CalgData::DATATYPE_VEC3_DOUBLE:
        f(Ttag<Cvector3<double>>());
        return true;
    case CalgData::DATATYPE_VEC4_DOUBLE:
        f(Ttag<Cvector4<double>>());
        return true;
    default:
        return false;
    }
}

// --- writing ---------------------------------------------------------------------------------

/// "%d" of a count, as the attributes "rows" and "cols" carry it.
std::string countText(unsigned n)
{
    return std::to_string(static_cast<int>(n));
}

template <class T> void writeMatrix(CxmlNode& element, const CbaseMatr<T>& m)
{
    // The sizes are written first, so readMatrix can read them, charge the budget and size the
    // matrix before it reads the row children.
    element.insertAttribute("rows", countText(m.rows()));
    element.insertAttribute("cols", countText(m.cols()));
    // A single writer named "row" serves all rows; each writeRow call writes row r of m under
    // element.
    CxmlValWriter<T> rows("row", &element);
    for (unsigned r = 0; r < m.rows(); ++r)
        rows.writeRow(m, r);
}

template <class T> void writeObjects(CxmlNode& element, const CalgDataVec2dObject<T>& item)
{
    for (const CalgData2dObject<T>& object : item.objects()) {
        // Nothing here deletes the node; it is attached to element through the constructor's
        // parent argument.
        CxmlNode* o = new CxmlNode("object-2d", &element);
        o->insertAttribute("object_type", CalgData2dObject<T>::objectType2string(object.type()));
        CxmlValWriter<double>("parameter", o).write(object.parameter());
        // The optional parts are written only when valid or non-empty; readObjects reads parameter
        // as required and leaves center and code unset when their reads fail.
        if (object.centerIsValid())
            CxmlValWriter<Cvector2<T>>("center", o)
                .write(Cvector2<T>(object.center().x, object.center().y));
        if (object.codeIsValid())
            CxmlValWriter<int>("code", o).write(object.code());
        if (!object.innerPoints().empty())
            CxmlValWriter<Cvector2<T>>("inner_points", o).write(object.innerPoints());
        if (!object.borderPoints().empty())
            CxmlValWriter<Cvector2<T>>("border_points", o).write(object.borderPoints());
    }
}

/// Fills the data element `element` with the content of `item`; false for a pair that cannot
/// be stored.
bool writeContent(CxmlNode& element, const CalgData& item)
{
    const CalgData::enType type = item.type();
    // Objects-2d elements have their own layout and accept only int or double; every other data
    // type makes the write fail.
    if (type == CalgData::TYPE_OBJECTS_2D) {
        if (item.dataType() == CalgData::DATATYPE_INT)
            writeObjects(element, static_cast<const CalgDataVec2dObject<int>&>(item));
        else if (item.dataType() == CalgData::DATATYPE_DOUBLE)
            writeObjects(element, static_cast<const CalgDataVec2dObject<double>&>(item));
        else
            return false;
        return true;
    }
    // known turns false for a type the switch does not handle, so a valid element type alone does
    // not make the write succeed.
    bool known = true;
    const bool typed = withElementType(item.dataType(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        switch (type) {
        case CalgData::TYPE_PRIMITIVE:
            CxmlValWriter<T>("value", &element)
                .write(static_cast<const CalgDataPrimitive<T>&>(item).value());
            break;
        case CalgData::TYPE_VECTOR:
            CxmlValWriter<T>("vec", &element)
                .write(static_cast<const CalgDataVector<T>&>(item).data());
            break;
        case CalgData::TYPE_MATRIX:
            writeMatrix(element, static_cast<const CalgDataMatrix<T>&>(item).data());
            break;
        // The count is written so the reader can charge the budget and resize before it reads the
        // vec children.
        case CalgData::TYPE_VEC_VECTORS: {
            const auto& vectors = static_cast<const CalgDataVecVectors<T>&>(item).vectors();
            element.insertAttribute("size", std::to_string(vectors.size()));
            CxmlValWriter<T> vec("vec", &element);
            for (const CbaseVecN<T>& v : vectors)
                vec.write(v);
            break;
        }
        case CalgData::TYPE_VEC_MATRICES: {
            const auto& matrices = static_cast<const CalgDataVecMatrices<T>&>(item).matrices();
            element.insertAttribute("size", std::to_string(matrices.size()));
            for (const CbaseMatr<T>& m : matrices)
                writeMatrix(*new CxmlNode("matrix", &element), m);
            break;
        }
        default:
            known = false;
            break;
        }
    });
    // The result is false when the data type has no element type or when the type is none of the
    // five the switch handles.
    return typed && known;
}

/// The root "alg_data" holding the item's data element.
std::unique_ptr<CxmlNode> documentOf(const CalgDataContainer& data)
{
    std::unique_ptr<CxmlNode> root(new CxmlNode(kRoot));
    // The node overload appends the item's element under the new root, or throws and leaves the
    // root to be freed by the unique_ptr.
    CalgData_io::write_xml(*root, data);
    return root;
}

// --- reading ---------------------------------------------------------------------------------

[[noreturn]] void throwAttr(int id, const std::string& attribute, const std::string& element)
{
    // The message takes the attribute name first and then the element name.
    CORE_THROW_NOSITE(CalgThrow(id, std::c_empty) << attribute << element);
}

[[noreturn]] void throwData(const std::string& element)
{
    CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_IO_NODE_DATA, std::c_empty) << element);
}

/// What one inner vector or matrix of a "size" costs from the budget, in numbers: the room such
/// an object takes even when it is empty (about four doubles), so that a short document cannot
/// ask for millions of empty objects at one number each.
constexpr std::size_t kContainerNumbers = 4;

/// Takes `count` numbers from the document's budget; false when it has fewer left.
bool spend(std::size_t& budget, std::size_t count)
{
    // The count is compared before it is subtracted, so the unsigned budget cannot wrap below
    // zero.
    if (count > budget)
        return false;
    budget -= count;
    return true;
}

/// The count in attribute `name` of `element`: 63 when missing, 64 when it does not read as an
/// unsigned decimal.
unsigned countAttribute(const CxmlNode& element, const std::string& name)
{
    std::string text;
    // A missing attribute and an unparsable one throw different errors, both naming the attribute
    // and the element.
    if (!element.searchAttribute(name, text))
        throwAttr(CalgThrow::ERR_IO_NODE_ATTR_MISSING, name, element.getNodeName());
    unsigned value = 0;
    if (!_private::parseCount(text, value))
        throwAttr(CalgThrow::ERR_IO_NODE_ATTR_INVALID, name, element.getNodeName());
    return value;
}

/// Reads the "rows", "cols" and "row" children of `element` into `m`; the cells no row
/// covers are 0.
template <class T> void readMatrix(const CxmlNode& element, CbaseMatr<T>& m, std::size_t& budget)
{
    const unsigned rows = countAttribute(element, "rows");
    const unsigned cols = countAttribute(element, "cols");
    // rows is widened to size_t before the multiplication, so the product is taken in size_t; for
    // example 3 rows, 4 cols and 2 numbers per element give 24.
    const std::size_t count = std::size_t(rows) * cols * _private::TxmlValue<T>::count;
    // The cells are charged before any allocation, so an oversized declaration throws without
    // allocating.
    if (!spend(budget, count))
        throwAttr(CalgThrow::ERR_IO_NODE_ATTR_INVALID, rows > budget ? "rows" : "cols",
            element.getNodeName());
    CbaseMatr<T> result;
    // With a zero dimension the matrix stays default-empty rather than being built with one side
    // of 0.
    if (rows > 0 && cols > 0) {
        CbaseMatr<T>(rows, cols).swap(result);
        std::fill(result.begin(), result.end(), T {});
    }
    // The reader is handed the same budget, so the numbers in the row children are charged as they
    // are read.
    CxmlValReader<T> reader("row", &element, budget);
    for (unsigned r = 0; r < rows; ++r) {
        // When cols is 0 but rows is not, each declared row is still read into a discarded vector,
        // and a failed read still throws.
        if (result.rows() > 0)
            reader.readRow(result, r);
        else {
            CbaseVecN<T> ignored;
            reader.read(ignored);
        }
        if (reader.failed())
            throwData(element.getNodeName());
    }
    // m is swapped only after every row has been read, so a throw leaves m as it was.
    m.swap(result);
}

template <class T>
void readObjects(const CxmlNode& element, CalgDataVec2dObject<T>& item, std::size_t& budget)
{
    const CxmlNode* o = nullptr;
    // Passing the previous match to searchNode walks the object-2d children in turn, starting from
    // null.
    while ((o = element.searchNode("object-2d", o)) != nullptr) {
        // The object is appended before it is read, so a throw leaves item with a partly filled
        // last object.
        item.objects().push_back(CalgData2dObject<T>());
        CalgData2dObject<T>& object = item.objects().back();
        std::string type;
        if (!o->searchAttribute("object_type", type))
            throwAttr(CalgThrow::ERR_IO_NODE_ATTR_MISSING, "object_type", o->getNodeName());
        object.setType(CalgData2dObject<T>::string2objectType(type));
        // parameter is required and a failed read throws; center and code are optional and stay
        // unset when their reads fail.
        if (CxmlValReader<double>("parameter", o, budget).read(object.parameter()).failed())
            throwData(o->getNodeName());
        Cvector2<T> center;
        if (!CxmlValReader<Cvector2<T>>("center", o, budget).read(center).failed())
            object.center() = math::Cpoint2<T>(center[0], center[1]);
        int code = 0;
        if (!CxmlValReader<int>("code", o, budget).read(code).failed())
            object.setCode(code);
        // Failures of the point lists are not checked here.
        CxmlValReader<Cvector2<T>>("inner_points", o, budget).read(object.innerPoints());
        CxmlValReader<Cvector2<T>>("border_points", o, budget).read(object.borderPoints());
    }
}

} // namespace

void CalgData_io::write_xml(CxmlNode& parent, const CalgDataContainer& data)
{
    const CalgData& item = data.data();
    // The element is filled while detached, so the parent sees it only when it is complete.
    std::unique_ptr<CxmlNode> element(new CxmlNode(CalgData::type2string(item.type())));
    element->insertAttribute("data_type", CalgData::dataType2string(item.dataType()));
    // When the pair cannot be stored, the unique_ptr deletes the detached element and parent gains
    // nothing.
    if (!writeContent(*element, item))
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_IO_WRITE_TYPE, std::c_empty)
            << CalgData::type2string(item.type()) << CalgData::dataType2string(item.dataType()));
    // Ownership of the element passes to parent here.
    parent.insertNode(element.release());
}

void CalgData_io::write_xml(std::ostream& out, const CalgDataContainer& data)
{
    const std::unique_ptr<CxmlNode> root = documentOf(data);
    // The root is freed on return, also when writing throws.
    CxmlNode_io::write(out, *root, CxmlNode_io::CxmlParams());
}

void CalgData_io::write_xml(const std::string& file, const CalgDataContainer& data)
{
    _private::writeXmlFile(file, *documentOf(data));
}

void CalgData_io::read_xml(const std::string& file, CalgDataContainer& data)
{
    platform::CfileStream in;
    _private::openXmlFile(in, file);
    read_xml(in, data);
}

void CalgData_io::read_xml(std::istream& in, CalgDataContainer& data)
{
    CxmlNode root;
    CxmlNode_io::read(in, root, CxmlNode_io::CxmlParams());
    // A null list selects single-item mode in readRoot.
    readRoot(&root, &data, nullptr);
}

void CalgData_io::read_xml(const CxmlNode* root, CalgDataContainer& data)
{
    // A null root throws ERR_ARG naming "root" rather than being dereferenced.
    if (!root)
        CORE_THROW_NOSITE(CthrowBase(CthrowBase::ERR_ARG, std::c_empty) << "root");
    readRoot(root, &data, nullptr);
}

void CalgData_io::read_xml(const CxmlNode* root, CbaseVecN<CalgDataContainer>& list)
{
    if (!root)
        CORE_THROW_NOSITE(CthrowBase(CthrowBase::ERR_ARG, std::c_empty) << "root");
    // In list mode every readable child is appended, and a root with no data children leaves list
    // unchanged without an error.
    readRoot(root, nullptr, &list);
}

void CalgData_io::readRoot(
    const CxmlNode* root, CalgDataContainer* data, CbaseVecN<CalgDataContainer>* list)
{
    // One budget for the whole document, so that many counts each within the limit cannot
    // together ask for more. It is fixed rather than taken from the document's length: a short
    // document may rightly ask for many zeros.
    std::size_t budget = xmlMaxNumbers;
    if (root->getNodeName() != kRoot)
        CORE_THROW_NOSITE(
            CalgThrow(CalgThrow::ERR_IO_ROOT_NODE, std::c_empty) << kRoot << root->getNodeName());
    for (const Cnode* node : root->ndGetChildList()) {
        const CxmlNode& child = static_cast<const CxmlNode&>(*node);
        std::string dataType;
        // Children without data_type are skipped, so other elements may sit under the root.
        if (!child.searchAttribute("data_type", dataType))
            continue;
        CalgDataContainer item;
        // A child that has data_type but maps to no item throws, with its element name and its
        // data_type text.
        if (!read_xml(item, &child, budget))
            CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_IO_READ_TYPE, std::c_empty)
                << child.getNodeName() << dataType);
        // In single mode the first readable item is taken and reading stops; later children are
        // not looked at.
        if (data) {
            *data = item;
            return;
        }
        list->push_back(item);
    }
    // In single mode, reaching this point means no child carried data_type.
    if (data)
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_IO_NO_DATA, std::c_empty));
}

bool CalgData_io::read_xml(CalgDataContainer& data, const CxmlNode* element, std::size_t& budget)
{
    std::string dataTypeText;
    // The attribute's presence is not checked here; readRoot calls this only for children that
    // have data_type.
    element->searchAttribute("data_type", dataTypeText);
    const std::string& name = element->getNodeName();
    const CalgData::enDataType dataType = CalgData::string2dataType(dataTypeText);
    std::unique_ptr<CalgData> item;

    // Objects-2d is matched by its element name rather than through string2type, and only int and
    // double are read.
    if (name == "Objects-2d") {
        if (dataType == CalgData::DATATYPE_INT) {
            std::unique_ptr<CalgDataVec2dObject<int>> objects(CalgDataVec2dObject<int>::create());
            readObjects(*element, *objects, budget);
            item = std::move(objects);
        } else if (dataType == CalgData::DATATYPE_DOUBLE) {
            std::unique_ptr<CalgDataVec2dObject<double>> objects(
                CalgDataVec2dObject<double>::create());
            readObjects(*element, *objects, budget);
            item = std::move(objects);
        } else
            return false;
    } else {
        const CalgData::enType type = CalgData::string2type(name);
        // The return value is ignored: a code without an element type leaves item null, which
        // gives false below.
        withElementType(dataType, [&](auto tag) {
            using T = typename decltype(tag)::type;
            switch (type) {
            case CalgData::TYPE_PRIMITIVE: {
                std::unique_ptr<CalgDataPrimitive<T>> value(CalgDataPrimitive<T>::create());
                T v {};
                // A failed read throws; false is kept for type pairs that have no reader.
                if (CxmlValReader<T>("value", element, budget).read(v).failed())
                    throwData(name);
                value->setValue(v);
                item = std::move(value);
                break;
            }
            case CalgData::TYPE_VECTOR: {
                std::unique_ptr<CalgDataVector<T>> vector(CalgDataVector<T>::create());
                if (CxmlValReader<T>("vec", element, budget).read(vector->data()).failed())
                    throwData(name);
                item = std::move(vector);
                break;
            }
            case CalgData::TYPE_MATRIX: {
                std::unique_ptr<CalgDataMatrix<T>> matrix(CalgDataMatrix<T>::create());
                readMatrix(*element, matrix->data(), budget);
                item = std::move(matrix);
                break;
            }
            case CalgData::TYPE_VEC_VECTORS: {
                const unsigned size = countAttribute(*element, "size");
                // Each declared vector costs kContainerNumbers before the resize; for example a
                // size of 1000 takes 4000 from the budget.
                if (!spend(budget, std::size_t(size) * kContainerNumbers))
                    throwAttr(CalgThrow::ERR_IO_NODE_ATTR_INVALID, "size", name);
                std::unique_ptr<CalgDataVecVectors<T>> vectors(CalgDataVecVectors<T>::create());
                vectors->vectors().resize(size);
                CxmlValReader<T> reader("vec", element, budget);
                for (CbaseVecN<T>& v : vectors->vectors()) {
                    // A failed read of any of the size vectors throws.
                    if (reader.read(v).failed())
                        throwData(name);
                }
                item = std::move(vectors);
                break;
            }
            case CalgData::TYPE_VEC_MATRICES: {
                const unsigned size = countAttribute(*element, "size");
                if (!spend(budget, std::size_t(size) * kContainerNumbers))
                    throwAttr(CalgThrow::ERR_IO_NODE_ATTR_INVALID, "size", name);
                std::unique_ptr<CalgDataVecMatrices<T>> matrices(CalgDataVecMatrices<T>::create());
                matrices->matrices().resize(size);
                const CxmlNode* m = nullptr;
                for (CbaseMatr<T>& target : matrices->matrices()) {
                    // With fewer matrix children than size, the rest stay empty rather than
                    // failing; extra matrix children are ignored.
                    m = element->searchNode("matrix", m);
                    if (!m)
                        break;
                    readMatrix(*m, target, budget);
                }
                item = std::move(matrices);
                break;
            }
            default:
                break;
            }
        });
    }
    // item is still null for an unknown type name or an unsupported data type.
    if (!item)
        return false;
    // The container takes ownership of the released item.
    data = CalgDataContainer(item.release());
    return true;
}

} // namespace alg
