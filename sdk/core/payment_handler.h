// PaymentHandler: the products of the current game server and their sale through the channel's
// store.
//
//   GetProductList(lang, currency)  the center's list (KestSDKCache::Product_List), handed to the
//                                   channel, whose store answer (1505) is merged per product under
//                                   "local" (the first store entry of a "productId" wins): 1501
//                                   {"product_list": [...]}, or 1502
//   Pay(payInfo)                    the product checked against the last list, filled from it (the
//                                   price is always the list's), an order created at the center,
//                                   then handed to the channel, which reports 121 or 122
//
// 121 from the channel only says the store took the payment on this device: the game grants goods
// when its own server confirms the order, never on 121 alone.
// Interceptor: 121, 122, 1501, 1502 delivered; 1505 merged and not delivered. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_handlers.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_pay_info.h"

namespace KestSpace {

class IChannel;

class PaymentHandler : public IPayment {
public:
    using Dict = KestUtils::Dict;
    using ChannelSource = std::function<IChannel*()>;

    explicit PaymentHandler(ChannelSource channel);
    ~PaymentHandler() override;

    void GetProductList(const std::string& langCode, const core::NullableString& currencyCode) override;
    void Pay(const KestPayInfo& payInfo) override;
    // Merges the store's entries (a JSON list) into the product list and reports 1501.
    void EncodeProductList(const std::string& data);

    KestListenerHandler::Interception Intercept(const KestResult& r);
    static const std::vector<int>& Codes();

    KestPayInfo kestPayInfo;  // the purchase in progress
    Dict productDic;          // its product entry

private:
    // The order parameters, in order, blank values left out.
    Dict OrderParams(IChannel* channel) const;

    ChannelSource _channel;
};

}  // namespace KestSpace
