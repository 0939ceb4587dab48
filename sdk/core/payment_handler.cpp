#include "sdk/core/payment_handler.h"

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_code.h"
#include "sdk/core/kest_sdk_urls.h"

namespace KestSpace {
namespace {

using Dict = KestUtils::Dict;
using Code = KestSDKCode;

bool Blank(const core::NullableString& s) { return !s || s->find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// A price of the product list: an integer, or a text holding one.
bool PriceOf(const Dict& v, int& out) {
    if (v.is_number_integer()) {
        const long long p = v.get<long long>();
        if (p < INT32_MIN || p > INT32_MAX) return false;
        out = static_cast<int>(p);
        return true;
    }
    return v.is_string() && TryParseInt32(v.get<std::string>(), out);
}

core::Value ValueOf(const Dict& v) {
    if (v.is_string()) return core::Value(v.get<std::string>());
    if (v.is_boolean()) return core::Value(v.get<bool>());
    if (v.is_number_integer()) return core::Value(v.get<long long>());
    if (v.is_number()) return core::Value(v.get<double>());
    if (v.is_null()) return core::Value();
    return core::Value(v.dump());
}

}  // namespace

const std::vector<int>& PaymentHandler::Codes() {
    static const std::vector<int> codes{Code::Get_Product_List_Suc, Code::Get_Product_List_Fail, Code::Pay_Suc, Code::Pay_Fail,
                                        KestSDKInnerCode::Get_Product_List_Entity_Result};
    return codes;
}

PaymentHandler::PaymentHandler(ChannelSource channel) : _channel(std::move(channel)) {
    KestListenerHandler::Instance().SetInterceptor(KestListenerHandler::Interceptor::Bind(this, &PaymentHandler::Intercept), Codes());
}

PaymentHandler::~PaymentHandler() {
    KestListenerHandler::Instance().RemoveInterceptor(KestListenerHandler::Interceptor::Bind(this, &PaymentHandler::Intercept));
}

KestListenerHandler::Interception PaymentHandler::Intercept(const KestResult& r) {
    if (r.code != KestSDKInnerCode::Get_Product_List_Entity_Result) return {true, r};
    EncodeProductList(r.DataText());
    return {false, r};
}

// ---- the product list ----

void PaymentHandler::GetProductList(const std::string& langCode, const core::NullableString& currencyCode) {
    if (!KestSDKCache::IsChannelLogin() || Blank(KestSDKCache::server_id)) {
        KestListenerHandler::Fail(Code::Get_Product_List_Fail, "NEED_LOGIN", "NEED_LOGIN");
        return;
    }
    Dict params = Dict::object();
    params["server_id"] = KestSDKCache::server_id;
    params["lang_code"] = langCode;
    if (currencyCode) params["currency"] = *currencyCode;
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Get_Product_List_Url, params,
        [this](const std::string& text) {
            const KestNetworkBean bean = KestNetworkBean::Parse(text);
            if (!bean.IsSuccess()) {
                KestListenerHandler::Fail(Code::Get_Product_List_Fail, "GET_PRODUCT_LIST_FAIL", bean.GetMsg());
                return;
            }
            const Dict* list = bean.GetData() && bean.GetData()->contains("product_list") ? &(*bean.GetData())["product_list"] : nullptr;
            if (!list || !list->is_array()) {
                Log::w("product list reply without a \"product_list\" list: " + KestNetwork::ForLog(text));
                KestListenerHandler::Fail(Code::Get_Product_List_Fail, "GET_PRODUCT_LIST_FAIL", "GET_PRODUCT_LIST_FAIL");
                return;
            }
            KestSDKCache::Product_List = list->dump();
            IChannel* ch = _channel ? _channel() : nullptr;
            if (!ch) {
                KestListenerHandler::Fail(Code::Get_Product_List_Fail, "GET_PRODUCT_LIST_FAIL", "GET_PRODUCT_LIST_FAIL");
                return;
            }
            Dict forStore = Dict::object();
            forStore["product_list"] = *list;
            ch->DealProductList(forStore.dump());
        },
        [](const std::string& msg) { KestListenerHandler::Fail(Code::Get_Product_List_Fail, "GET_PRODUCT_LIST_FAIL", msg); }, true, true);
}

void PaymentHandler::EncodeProductList(const std::string& data) {
    const Dict store = engine::TryParseJson<Dict>(data);
    Dict products = engine::TryParseJson<Dict>(KestSDKCache::Product_List);
    if (!store.is_array() || !products.is_array()) {
        Log::w("store answer is no list of entries: " + KestNetwork::ForLog(data));
        KestListenerHandler::Fail(Code::Get_Product_List_Fail, "GET_PRODUCT_LIST_FAIL", "GET_PRODUCT_LIST_FAIL");
        return;
    }
    for (Dict& product : products) {
        if (!product.is_object() || !product.contains("product_id")) continue;
        const std::string id = KestUtils::TextOf(product["product_id"]);
        for (const Dict& entry : store) {
            // an entry without "productId" names no product
            if (!entry.is_object() || !entry.contains("productId") || KestUtils::TextOf(entry["productId"]) != id) continue;
            Dict local = Dict::object();
            for (const auto& [k, v] : entry.items())
                if (k != "productId") local[k] = v;
            product["local"] = std::move(local);
            break;
        }
    }
    Dict out = Dict::object();
    out["product_list"] = std::move(products);
    KestListenerHandler::Instance().OnResult(Code::Get_Product_List_Suc, out.dump());
}

// ---- payment ----

void PaymentHandler::Pay(const KestPayInfo& payInfo) {
    IChannel* channel = _channel ? _channel() : nullptr;
    if (!channel) {  // the game must hear that nothing was sold
        KestListenerHandler::Fail(Code::Pay_Fail, "NOT_SUPPORTED", "NOT_SUPPORTED");
        return;
    }
    if (Blank(payInfo.Id)) {
        Log::e("支付失败，商品id不存在1");
        KestListenerHandler::Fail(Code::Pay_Fail, "PRODUCT_INVALID", "PRODUCT_INVALID");
        return;
    }
    const Dict products = engine::TryParseJson<Dict>(KestSDKCache::Product_List);
    const Dict* product = nullptr;
    if (products.is_array())
        for (const Dict& p : products)
            if (p.is_object() && p.contains("id") && KestUtils::TextOf(p["id"]) == *payInfo.Id) {
                product = &p;
                break;
            }
    if (!product) {
        Log::e("支付失败，商品id不存在2");
        Log::e("payInfo.Id=" + *payInfo.Id);
        KestListenerHandler::Fail(Code::Pay_Fail, "PRODUCT_INVALID", "PRODUCT_INVALID");
        return;
    }
    int price = 0;
    if (!product->contains("price") || !PriceOf((*product)["price"], price)) {
        Log::e("支付失败，商品价格无效: " + product->dump());
        KestListenerHandler::Fail(Code::Pay_Fail, "PRODUCT_INVALID", "PRODUCT_INVALID");
        return;
    }
    auto text = [product](const char* key) {
        return product->contains(key) ? core::NullableString(KestUtils::TextOf((*product)[key])) : core::NullableString();
    };
    kestPayInfo = payInfo;
    // Whatever the game put there, the price and product come from the product list.
    kestPayInfo.Price = price;
    kestPayInfo.ProductId = text("product_id");
    kestPayInfo.ProductName = text("name");
    kestPayInfo.ProductDesc = text("desc");
    kestPayInfo.Currency = text("currency");
    productDic = *product;
    Dict params = OrderParams(channel);
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Create_Order_Url, params,
        [this](const std::string& reply) {
            try {
                const KestNetworkBean bean = KestNetworkBean::Parse(reply);
                if (!bean.IsSuccess()) {
                    KestListenerHandler::Fail(Code::Pay_Fail, bean.GetMsg(), bean.GetMsg());
                    return;
                }
                const Dict data = bean.GetData().value_or(Dict::object());
                kestPayInfo.OrderId = data.contains("order_id") && data["order_id"].is_string()
                                          ? core::NullableString(data["order_id"].get<std::string>())
                                          : core::NullableString();
                if (data.contains("extension") && data["extension"].is_object()) {
                    std::map<std::string, core::Value> ext;
                    for (const auto& [k, v] : data["extension"].items()) ext[k] = ValueOf(v);
                    kestPayInfo.Extension = std::move(ext);
                } else {
                    kestPayInfo.Extension.reset();
                }
                IChannel* ch = _channel ? _channel() : nullptr;
                if (!ch) throw core::InvalidOperationException("the channel is gone");
                // Hand-over to the store. Its 121 is the device's word only: the game grants the
                // goods when its server has confirmed this order, not on the client's result.
                ch->Pay(kestPayInfo, productDic);
            } catch (const std::exception& e) {
                engine::Console::LogError(e.what());
                KestListenerHandler::Fail(Code::Pay_Fail, "CREATE_ORDER_FAIL", "CREATE_ORDER_FAIL");
            }
        },
        [](const std::string& msg) {
            Log::e("Pay failed" + msg);
            KestListenerHandler::Fail(Code::Pay_Fail, "CREATE_ORDER_FAIL", msg);
        },
        true, true);
}

PaymentHandler::Dict PaymentHandler::OrderParams(IChannel* channel) const {
    const KestRoleInfo* role = kestPayInfo.RoleInfo.get();
    auto roleText = [role](core::NullableString KestRoleInfo::*field) { return role ? role->*field : core::NullableString(); };
    Dict ext = Dict::object();
    if (auto values = channel->GetSDKExtension())
        ext = std::move(*values);
    Dict sdkExtension = KestUtils::GetDataCreateOrder(&ext);
    sdkExtension["kest_phone_device"] = KestUtils::GetDeviceId();
    const std::pair<const char*, core::NullableString> entries[] = {
        {"server_id", roleText(&KestRoleInfo::ServerId)},
        {"server_name", roleText(&KestRoleInfo::ServerName)},
        {"kest_uid", KestSDKCache::kest_uid},
        {"channel_uid", KestSDKCache::channel_uid},
        {"id", kestPayInfo.Id},
        {"product_name", kestPayInfo.ProductName},
        {"product_desc", kestPayInfo.ProductDesc},
        {"price", std::to_string(kestPayInfo.Price)},
        {"currency", kestPayInfo.Currency},
        {"cp_orderid", kestPayInfo.CpOrderId},
        {"cp_extra", kestPayInfo.CpExtra},
        {"role_id", roleText(&KestRoleInfo::RoleId)},
        {"role_name", roleText(&KestRoleInfo::RoleName)},
        {"sdk_extension", sdkExtension.dump()},
    };
    Dict params = Dict::object();
    for (const auto& [name, value] : entries)
        if (!Blank(value)) params[name] = *value;
    return params;
}

}  // namespace KestSpace
